#pragma once

#include "common/money.h"

#include <QHash>
#include <QMainWindow>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class TDatFrm;
class TFndFrm;
class TStartCheck;
class QFrame;
class TLedgerModel;
class TPanel;
class TProFrm;
struct TMenuEntry;

// The main window: the activity header with its pick lists and purses, the
// ledger of the chosen activity, the status bar and every menu of the
// program. It opens the fiscal year at its first activation and asks for the
// opening code; until a login has succeeded only "เลือกปี งปม." and "เลิกงาน"
// can be used.
class TMainFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainFrm(QWidget* parent = nullptr);
    ~TMainFrm() override;

    // The data module is created after the window, as at program start.
    void SetDataModule(TDatFrm* dm);
    TDatFrm* DataModule() const { return m_dm; }

    // --- start-up and the open year --------------------------------------------------
    // The first activation: caption and logo, opening the year, the desktop
    // shortcut and the login. Later calls do nothing.
    void FormActivate();
    // Run by the data module after every successful open of a year.
    void AfterOpenYear();
    bool LoggedIn() const { return m_loggedIn; }
    bool Terminated() const { return m_terminated; }
    // How a refused login ends the program (default: close the window and quit).
    std::function<void()> OnTerminate;

    // --- the header and the ledger ---------------------------------------------------
    void ComboBox1Change();
    void ComboBox2Change();
    void RefreshMain(qint64 line);
    // RefreshMain after a booking or a delete, with the sub-activity row
    // shown or hidden anew when the main activity's own lines came or went.
    void FollowActivity(qint64 line);
    // Record number of the chosen main (1) or sub-activity (2), 0 for none.
    qint64 CurrentActivity(int level) const;
    void BudSrcDataChange();
    void DBGrid1DblClick();
    // The ledger grid's keys: Enter edits the line, Delete deletes it (after
    // asking), Qt::Key_Menu (also Shift+F10) opens the line menu.
    void GridKey(int key);
    // The line menu at a screen point (guarantee and revenue lines open their register).
    void OpenLinePopup(const QPoint& at);
    void SpeedButton1Click(int tag);
    // The line the grid is on, -1 when none.
    qint64 CurrentLine() const;
    // The keys go to the ledger grid: after the login and whenever a window
    // opened from here closes.
    void FocusLedger();

    // --- menu handlers ----------------------------------------------------------------
    void MenuItem2Click();         // choose the fiscal year
    void MenuItem4Click();         // quit
    void MenuItem7Click();         // receipt
    void MenuItem8Click();         // bank interest
    void MenuItem10Click();        // payment
    void MenuItem11Click();        // bank deposit or withdrawal
    void MenuItem12Click();        // send to the parent agency
    void MenuItem39Click();        // take back from the parent agency
    void MenuItem14Click();        // refund of an unspent payment
    void MenuItem15Click();        // repayment of an advance
    void MenuItem55Click();        // borrowing between activities
    void MenuItem17Click(int tag); // 1: guarantee money, 2: state revenue
    void MenuItem20Click();        // related registers
    void MenuItem30Click(int tag); // a report by number
    void ActivityReportClick(qint64 main, qint64 sub, bool byCategory); // a per-activity register
    void MenuItem53Click();                                             // daily balance spreadsheet
    void MenuItem60Click();                                             // cash book spreadsheet
    void MenuItem61Click(); // voucher register spreadsheet
    void MenuItem65Click(); // bank reconciliation
    void MenuItem23Click(); // opening balances
    void MenuItem24Click(); // year-end closing
    void MenuItem26Click(); // recompute balances
    void MenuItem28Click(); // agency details
    void MenuItem29Click(); // program-open code
    void MenuItem64Click(); // garbage check
    void MenuItem32Click(); // erase all
    void MenuItem66Click(); // consistency check of the balances
    void MenuItem34Click(); // back up
    void MenuItem35Click(); // restore
    void MenuItem40Click(); // edit the current line
    void MenuItem42Click(); // delete the current line
    void MenuItem43Click(); // the change history of the current line
    void MenuItem67Click(); // the change history of the year
    void MenuFindClick();   // the search window (Ctrl+F)
    void
    MenuStartCheckClick(); // the check after the login on or off (a setting of the installation)
    // The bar above the ledger that says the check after the login found
    // differences, with the recalculation and the list of differences.
    QFrame* CheckBar() const { return m_checkBar; }
    QLabel* CheckBarText() const { return m_checkText; }
    TStartCheck* StartCheck() const { return m_check; }
    void CheckBarRecalc();
    // Tests reach the search window through this before it runs.
    std::function<void(TFndFrm&)> OnFindWindow;
    // Puts the ledger on a line (choosing its activity); false when the
    // line is not there.
    bool ShowLine(qint64 main, qint64 sub, qint64 line);

    // --- parts, for the windows this one opens and for tests ------------------------
    QAction* Action(const QString& name) const;
    QMenu* Menu(const QString& name) const;
    QComboBox* ComboBox1() const { return m_combo1; }
    QComboBox* ComboBox2() const { return m_combo2; }
    QLabel* Label(int number) const { return m_labels.value(number); }
    QTableView* Grid() const { return m_grid; }
    TLedgerModel* LedgerModel() const { return m_model; }
    QLabel* StatusPanel(int index) const;
    QMenu* LinePopup() const { return m_popup; }
    TPanel* Panel1() const { return m_panel1; }
    TPanel* Panel2() const { return m_panel2; }
    QWidget* Image1() const { return m_image; }
    QToolButton* SpeedButton(int number) const { return number == 1 ? m_speed1 : m_speed2; }
    TProFrm* Progress() const { return m_progress; }
    // Enables the menu entries: before a login only the year choice and quit;
    // after it every entry whose window exists, the receipt and payment groups
    // only when the chosen main activity is not the guarantee or revenue one.
    void ApplyMenuState();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void BuildMenus();
    void BuildHeader();
    void BuildLedger();
    void BuildStatusBar();
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption,
                     const QString& handler, int glyph, std::function<void()> run,
                     std::function<bool()> available = {});
    QMenu* AddGroup(QMenu* parent, const QString& name, const QString& caption, int glyph = -1);
    void FillReportMenu(QMenu* menu, const QList<TMenuEntry>& entries, const QString& handler);
    void BuildReportMenus();
    bool OpenYearNow(int year);
    void BuildCheckBar();
    // The check in the background after a login (unless the setting is off).
    void StartBackgroundCheck();
    // Before an operation on the whole year: the check's session goes first.
    void StopStartCheck();
    void StartCheckFinished(int year, int differences, const QString& error);
    bool RunLogin();
    void Terminate();
    void ShowPanels(bool on);
    void ClearView();
    void LayoutLedger();
    void ScheduleRefresh(qint64 line);
    bool OpenRegisterOfLine();
    QPoint CurrentLinePoint() const;
    void OpenEntry(int form, qint64 line);
    qint64 SettingActivity(bool insure) const;
    template <class F> void Guarded(F&& f);

    TDatFrm* m_dm = nullptr;
    bool m_firstActivation = true;
    bool m_loggedIn = false;
    bool m_terminated = false;
    bool m_mainHasLines = false;
    qint64 m_pendingLine = -1;
    bool m_refreshPending = false;

    QWidget* m_image = nullptr;
    TPanel* m_panel1 = nullptr;
    TPanel* m_panel2 = nullptr;
    QComboBox* m_combo1 = nullptr;
    QComboBox* m_combo2 = nullptr;
    QToolButton* m_speed1 = nullptr;
    QToolButton* m_speed2 = nullptr;
    QHash<int, QLabel*> m_labels;
    QTableView* m_grid = nullptr;
    QWidget* m_headerGroups = nullptr;
    TLedgerModel* m_model = nullptr;
    QList<QLabel*> m_status;
    QMenu* m_popup = nullptr;
    TProFrm* m_progress = nullptr;
    TStartCheck* m_check = nullptr;
    QFrame* m_checkBar = nullptr;
    QLabel* m_checkText = nullptr;
    QHash<QAction*, std::function<bool()>> m_available;
};
