#pragma once

#include "services/WindowServices.h"
#include "search/SearchField.h"
#include "search/SearchHost.h"
#include "ui/dialogs/ElidingLabel.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The modal window in which the user builds a search: the searchable fields
// on the left, the value editor of the selected field in the middle, the
// criteria collected so far on the right. "Find Now" has the host run the
// search; the criteria are kept in the host for a later continuation.
//
// The window runs its handlers also where it sets a selection, a choice or
// a text itself, exactly where the user's action would: selecting the first
// field prepares its editor, adding a value selects its row, emptying an
// editor disables "Add To Search".
class wnd_Search : public QDialog {
    Q_OBJECT

public:
    // The host and the services must outlive the window.
    wnd_Search(SearchHost& host, WindowServices& services, QWidget* parent = nullptr);
    ~wnd_Search() override;

    // The open search window; one is made for `host` when there is none, a
    // dialog of `parent`. Closing the window destroys it.
    static wnd_Search& Instance(SearchHost& host, WindowServices& services, QWidget* parent = nullptr);
    // Shows the window modally; returns once it has closed, and destroys it.
    void ShowModal();

    // --- construction ------------------------------------------------------
    void Layout();
    void CreateControls();

    // --- controls ----------------------------------------------------------
    QComboBox* pop_SearchValue = nullptr;
    QListWidget* lst_SearchOptions = nullptr;
    QLineEdit* txt_SearchValue = nullptr;
    QListWidget* lst_SearchCriteria = nullptr;
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Remove = nullptr;
    QPushButton* btn_Cancel = nullptr;
    QPushButton* btn_Search = nullptr;
    ElidingLabel* lbl_SearchField = nullptr;
    QPushButton* btn_RemoveAll = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText11 = nullptr;
    QLabel* StaticText12 = nullptr;

    // --- handlers ----------------------------------------------------------
    void pop_SearchValue_Change();
    void lst_SearchOptions_Change();
    void txt_SearchValue_TextChange();
    void lst_SearchCriteria_Change();
    void btn_Add_Action();
    void btn_Remove_Action();
    void btn_Cancel_Action();
    void btn_Search_Action();
    void btn_RemoveAll_Action();
    void Event_Open();

    // --- criteria ----------------------------------------------------------
    void SaveSearch();
    void LoadContSearchStrings();
    void RemoveAllSearch();

protected:
    bool AddSearchString(const QString& value);
    void RemoveSearchString();
    QString GetSearchSQL();

    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    // Every way of closing ends here; the next search gets a new window.
    void done(int result) override;

private:
    // While a handler that lets the event loop run is in progress, no other
    // action may start and the window may not close: a close asked for
    // meanwhile waits for the handler's end.
    class Busy;

    // Enables or disables a button, never leaving the keyboard on a
    // disabled one.
    void enableButton(QPushButton* button, bool enabled);
    void LoadSearchCriteria();
    void LoadSearchPopup(const QString& helper);
    void CenterWindow();

    // The row selected in a list; -1 for none.
    static int listIndex(const QListWidget* list);
    // Selects the row (none for -1); a change of selection runs the list's
    // change handler, as the user's selection does.
    static void setListIndex(QListWidget* list, int row);
    // Lets the event loop draw the window; the user's input waits.
    void Yield();
    // The field a row of the option or criteria list stands for.
    SearchFieldPtr tagOf(const QListWidget* list, int row) const;
    QList<const SearchField*> criteriaFields() const;
    // Adds or inserts a criteria row without raising a change of selection.
    void putCriteriaRow(int row, const QString& text, const SearchFieldPtr& field);
    void removeCriteriaRow(int row);

    SearchHost& mHost;
    WindowServices& mServices;
    QList<SearchFieldPtr> FieldList;
    int mBusy = 0;
    bool mCloseRequested = false;

    static inline QPointer<wnd_Search> sInstance;
};
