#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QToolButton;
class TPrintControl;
class TPageView;

// The window in which the user looks at the recorded pages of a print
// control before printing them or saving them as PDF. It never composes
// anything itself: it replays the pages.
class TPreview : public QDialog {
    Q_OBJECT
public:
    explicit TPreview(TPrintControl& control, QWidget* parent = nullptr);
    ~TPreview() override;

    int CurrentPage() const { return m_currentPage; }
    bool GridShown() const { return m_grid; }
    // The page image inside the scroll box (its geometry is the zoom).
    QWidget* PageImage() const;
    QScrollArea* PreviewBox() const { return m_box; }
    QListWidget* Thumbs() const { return m_thumb; }
    QLineEdit* PageNumBox() const { return m_pageNum; }
    QLabel* PageCountLabel() const { return m_pageCount; }

    // Toolbar actions.
    void FirstBtnClick(int tag); // 0 first, 1 previous, 2 next, 3 last
    void FullBtnClick();
    void WidthBtnClick();
    void GridBtnClick();
    void PrintBtnClick();
    void PdfBtnClick();
    // Shows page n (clamped to the pages there are).
    void ShowPage(int n);
    // Enlarges (left button) or shrinks (right button) the page around a
    // point of the page image.
    void Zoom(Qt::MouseButton button, const QPoint& at);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Fit { Page, Width, Free };
    void PageNumEnter();
    void ThumbSelectItem(int row);
    void SetImageGeometry(QRect r);
    void FillThumbs();

    TPrintControl& m_ctrl;
    int m_currentPage = 1;
    bool m_grid = false;
    Fit m_fit = Fit::Page;

    QWidget* m_panel = nullptr;
    QToolButton* m_firstBtn = nullptr;
    QToolButton* m_prevBtn = nullptr;
    QToolButton* m_nextBtn = nullptr;
    QToolButton* m_lastBtn = nullptr;
    QLineEdit* m_pageNum = nullptr;
    QLabel* m_pageCount = nullptr;
    QToolButton* m_fullBtn = nullptr;
    QToolButton* m_widthBtn = nullptr;
    QToolButton* m_gridBtn = nullptr;
    QToolButton* m_pdfBtn = nullptr;
    QToolButton* m_printBtn = nullptr;
    QToolButton* m_closeBtn = nullptr;
    QScrollArea* m_box = nullptr;
    QWidget* m_canvas = nullptr;
    TPageView* m_image = nullptr;
    QListWidget* m_thumb = nullptr;
};
