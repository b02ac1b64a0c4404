#pragma once
#include <Loomkit/CStatusLineEdit.h>

#include <QStringList>

class QToolButton;

namespace Velmora {

// Password field with an eye button that shows or hides the text. It
// refuses every character but letters, digits, CJK ideographs
// (U+4E00..U+9FA5) and 32 special characters: a refused character reverts
// the text to the last accepted one and shows a tip at the field. Cut, copy,
// paste, the context menu and input methods are off. Stores nothing.
// Owns its eye button (Qt child). GUI thread only.
//
// SignalTextChanged(text): the text changed to a different accepted value.
class PasswordStatusLineEdit : public Loomkit::CStatusLineEdit
{
    Q_OBJECT
public:
    explicit PasswordStatusLineEdit(QWidget* parent = nullptr);
    ~PasswordStatusLineEdit() override;

signals:
    void SignalTextChanged(QString strText);

public slots:
    void onShowPasswordClicked();
    void OnTextChanged(QString strText);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    bool isPermitted(QChar ch) const;

    bool m_bPlainText = false;
    QToolButton* m_pEyeButton = nullptr;
    QStringList m_listSpecialChars;
    QString m_strLastText;
};

} // namespace Velmora
