#pragma once

// The frame every entry form of a ledger line shares: the activity header,
// the panel of the entry, and the bottom bar with "Tag: n, ID: m" and the
// buttons "บันทึก" and "ยกเลิก". The frame runs the loader (OpenEntry) and the
// save: the question, the form's checks (each failure an error box with the
// focus on the field), the booking in one transaction, and only after the
// commit "บันทึกข้อมูลเสร็จแล้ว" and closing. A form says how it loads,
// checks and books.

#include <QDialog>
#include <QGroupBox>
#include <QList>
#include <QString>

#include <functional>

class TDateField;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class TDataUtil;
class TDatFrm;
class TPanel;

// What an entry form needs of the open year.
struct TEntryContext {
    TDataUtil* Db = nullptr;
    int Year = 0;          // the open fiscal year (Buddhist era)
    qint64 LastLoanNo = 0; // the last loan-contract number given (System/BudNo)
};
TEntryContext EntryContextOf(TDatFrm& dm);

// A captioned group of radio buttons in columns, read by item index.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, int columns,
                QWidget* parent = nullptr);
    // The chosen item, -1 when none.
    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton* Item(int index) const { return m_items.value(index); }
    int Count() const { return int(m_items.size()); }

Q_SIGNALS:
    // A button was clicked by the user (or through Item(i)->click()).
    void Clicked(int index);

private:
    QList<QRadioButton*> m_items;
};

// A date picker and the label beside it that reads the date in Thai
// ("5 มกราคม 2569"); the label follows every change of the picker.
TDateField* NewDatePicker(const QString& name, QLabel* thaiDate, QWidget* parent);

// A label with a name; `Tag` 1 makes ResetInputs empty it.
QLabel* NewLabel(const QString& name, const QString& text, QWidget* parent, int tag = 0);
QLineEdit* NewEdit(const QString& name, QWidget* parent, bool rightAligned = false);
// A flat button with a picture (and caption, when given).
QToolButton* NewSpeedButton(const QString& name, int glyph, const QString& caption,
                            const QString& hint, QWidget* parent);

class TEntryFrame : public QDialog {
    Q_OBJECT
public:
    // formNumber is shown as "Tag: n"; caption is the window's, panelCaption
    // the entry panel's.
    TEntryFrame(const TEntryContext& context, int formNumber, const QString& caption,
                const QString& panelCaption, QWidget* parent = nullptr);

    // Loads the form for a line (-1: a new one) of an activity and shows it
    // modally. A new line needs an activity that takes lines; otherwise an
    // error box is shown instead of the form.
    int OpenEntry(qint64 line, qint64 main, qint64 sub);
    // What OpenEntry does before showing; false when the form cannot open.
    bool Load(qint64 line, qint64 main, qint64 sub);

    // Save; SpeedButton2Click closes without writing.
    void SpeedButton1Click();
    void SpeedButton2Click();

    qint64 Line() const { return m_line; }
    qint64 MainId() const { return m_main; }
    qint64 SubId() const { return m_sub; }
    bool IsNew() const { return m_line < 0; }
    TDataUtil& Db() const { return *m_context.Db; }
    const TEntryContext& Context() const { return m_context; }

    TPanel* Panel1() const { return m_panel1; }
    TPanel* Panel2() const { return m_panel2; }
    QFrame* Panel3() const { return m_panel3; }
    // Label1..Label4 of the header and Label15 of the bar; the forms' own
    // labels through their accessors.
    QLabel* HeaderLabel(int n) const;
    QToolButton* SpeedButton1() const { return m_save; }
    QToolButton* SpeedButton2() const { return m_close; }

    static const QString SavedMessage; // "บันทึกข้อมูลเสร็จแล้ว"

protected:
    // Fills the entry panel for Line() (-1: a new entry); false (after an
    // error box) when the line cannot be edited with this form.
    virtual bool LoadEntry() = 0;
    virtual QString SaveQuestion() const = 0;
    // Runs the form's checks in order; false after the first failure.
    virtual bool CheckEntry() = 0;
    // Books the entry inside the open transaction; returns the line.
    virtual qint64 BookEntry() = 0;

    // An error box with the message, the focus on the field; returns false.
    bool Refuse(QWidget* field, const QString& message);
    // Every date field holds a date of the open fiscal year; else an error
    // box with the focus on the field.
    bool CheckDates();
    // A too-long text is refused naming the field.
    bool CheckWidth(QLineEdit* field, const QString& name, int width);
    // Asks; on Yes runs `onYes`; the focus goes to the field either way. Returns false.
    bool AskFirst(QWidget* field, const QString& question, const std::function<void()>& onYes);
    // True while LoadEntry runs (change handlers leave the fields alone).
    bool Loading() const { return m_loading; }
    void ShowTag();
    // The window's size as designed; it grows where the texts need more room.
    void SetDesignSize(const QSize& size);
    // A window with a list may be made larger by the user (never smaller
    // than it needs); the others keep their size.
    void SetResizable(bool on) { m_resizable = on; }
    void FitSize();

private:
    TEntryContext m_context;
    int m_formNumber;
    qint64 m_line = -1;
    qint64 m_main = 0;
    qint64 m_sub = 0;
    bool m_loading = false;
    QSize m_designSize;
    bool m_resizable = false;
    TPanel* m_panel1;
    TPanel* m_panel2;
    QFrame* m_panel3;
    QList<QLabel*> m_header; // Label1..Label4
    QLabel* m_tag;           // Label15
    QToolButton* m_save;
    QToolButton* m_close;
};
