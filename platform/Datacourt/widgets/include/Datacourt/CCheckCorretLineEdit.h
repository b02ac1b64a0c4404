#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QWidget>

class QLineEdit;

namespace Datacourt {

// Kinds of checked fields (the port form's fields): 0 and 9 are IPv4
// addresses, 1..8 and 10..17 ports of 1..65535.
enum DateType : int
{
    TypeIPAddress = 0,
    TypeSchedulePort = 1,
    TypeUplinqPort = 2,
    TypeAlarmPort = 3,
    TypeUpgradePort1 = 4,
    TypeUpgradePort5 = 8,
    TypeExternIPAddress = 9,
    TypeExternSchedulePort = 10,
    TypeExternUplinqPort = 11,
    TypeExternAlarmPort = 12,
    TypeExternUpgradePort1 = 13,
    TypeExternUpgradePort5 = 17,
};

// A line edit that checks its text against the format and range of its
// kind and can be marked in error by its form (a red frame). GUI thread.
//
// Signals: signalText(text) whenever the text changes (also when set by
// code); signalShowTip(true) when the pointer enters the field and the tip
// for it should show, signalShowTip(false) when it leaves.
class DATACOURT_EXPORT CCheckCorretLineEdit : public QWidget
{
    Q_OBJECT
public:
    explicit CCheckCorretLineEdit(QWidget* parent = nullptr);
    ~CCheckCorretLineEdit() override;

    // Sets the kind (0..17; others are refused and keep the current kind)
    // and checks the text again.
    bool setDataType(int nType);
    int dataType() const { return m_nType; }

    QString getText() const;
    void setLineEditText(const QString& strText);
    QLineEdit* lineEdit() const { return m_pLineEdit; }

    // The form's error text when it set one, else the kind's own format
    // message while the text fails it, else empty.
    QString getErrorToolTip() const;
    // Marks (bInError true) or clears the form's error mark; with bUpdate
    // the look follows at once. Answers the valid flag afterwards.
    bool IsConflitupdateColor(bool bInError, bool bUpdate);

    // Error text written by the form.
    QString m_strErrorToolTip;
    // Clear while the text fails the kind's check or the field is marked.
    bool m_bValid = false;
    // Clear while the form has marked the field in error.
    bool m_bNoConflict = true;

signals:
    void signalText(QString strText);
    void signalShowTip(bool bShow);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void onTextChanged(const QString& strText);
    bool formatValid() const;
    void updateLook();

    QLineEdit* m_pLineEdit = nullptr;
    int m_nType = TypeIPAddress;
};

} // namespace Datacourt
