#pragma once
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

class QPoint;
class QWidget;

namespace VelmoraTest {

// A test with a program folder of its own: fresh databases, the
// administrator "admin" registered and logged in, and client settings read
// from Setup.xml in the folder. Toolkit records and answers are cleared.
class TitleBarFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes Setup.xml (languages in menu order, stored language, version
    // type), loads it and makes nCurrentLanguage the running client's language.
    void writeSettings(const QList<int>& languages, int nStoredLanguage, int nVersionType, int nCurrentLanguage);
    // The stored language as Setup.xml now holds it (read back from the file).
    QString storedLanguage() const;
    QString setupPath() const;

    QTemporaryDir m_dir;
};

// Runs pCheck on the next modal widget as soon as it is shown, while the
// caller's exec() runs; pCheck must end the modal widget.
void onNextModal(std::function<void(QWidget*)> pCheck);

// Delivers a mouse move without a pressed button to the widget, as mouse
// tracking does (one event, through the widget's event filters).
void moveMouse(QWidget* pWidget, const QPoint& pos);

} // namespace VelmoraTest
