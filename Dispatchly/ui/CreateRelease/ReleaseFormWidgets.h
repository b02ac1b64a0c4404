#pragma once
// What the release pages' forms make their widgets with: named children of
// a parent. GUI thread.
#include <QLabel>
#include <QString>
#include <QWidget>

namespace Dispatchly {

// A new child of that type under that object name.
template<class T>
T* named(QWidget* pParent, const char* szName)
{
    auto* pWidget = new T(pParent);
    pWidget->setObjectName(QString::fromLatin1(szName));
    return pWidget;
}

// A label under that object name with that text.
inline QLabel* label(QWidget* pParent, const char* szName, const QString& strText)
{
    auto* pLabel = named<QLabel>(pParent, szName);
    pLabel->setText(strText);
    return pLabel;
}

} // namespace Dispatchly
