// The English translation files of the program and of every plug-in turn
// translation keys into words and leave every text that is already written
// as the program shows it (a sentence or a phrase) as it stands: a
// translation that rewords such a text would change what the operator sees.
#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SMessage
{
    QString strContext;
    QString strSource;
    QString strTranslation;
};

// Single words that are translation keys although nothing in them shows it
// (no capital inside, no digit).
const QSet<QString>& singleWordKeys()
{
    static const QSet<QString> keys{
        // The page view's toast when a dropped page template's orientation
        // is not the program's; the key stands for a whole sentence.
        QStringLiteral("Mismatch"),
    };
    return keys;
}

// A key is written as words run together ("ServerConfEqpoEfqw",
// "ThePortNumberRangeIs%1~%2", "NVR"): no blank and a capital after the
// first character; its translation gives the words shown.
bool isKey(const QString& strSource)
{
    const QString strTrimmed = strSource.trimmed();
    if (strTrimmed.isEmpty() || strTrimmed.contains(QRegularExpression(QStringLiteral("\\s"))))
        return false;
    return singleWordKeys().contains(strTrimmed) ||
        strTrimmed.mid(1).contains(QRegularExpression(QStringLiteral("[A-Z]")));
}

// Empty when the message leaves its shown text as it stands, else what it
// changes.
QString rewording(const SMessage& message)
{
    if (isKey(message.strSource) || message.strTranslation.isEmpty() || message.strTranslation == message.strSource)
        return QString();
    return QStringLiteral("%1: \"%2\" is translated to \"%3\"")
        .arg(message.strContext, message.strSource, message.strTranslation);
}

// The messages of a translation file; an error text when it cannot be read.
std::vector<SMessage> readMessages(QIODevice& file, QString& strError)
{
    std::vector<SMessage> messages;
    QXmlStreamReader reader(&file);
    QString strContext;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("name")) {
            strContext = reader.readElementText();
        } else if (reader.name() == QLatin1String("message")) {
            SMessage message{strContext, QString(), QString()};
            while (reader.readNextStartElement()) {
                if (reader.name() == QLatin1String("source"))
                    message.strSource = reader.readElementText();
                else if (reader.name() == QLatin1String("translation"))
                    message.strTranslation = reader.readElementText();
                else
                    reader.skipCurrentElement();
            }
            messages.push_back(message);
        }
    }
    if (reader.hasError())
        strError = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
    return messages;
}

std::vector<SMessage> readText(const QByteArray& text)
{
    QByteArray data = text;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QString strError;
    std::vector<SMessage> messages = readMessages(buffer, strError);
    EXPECT_EQ(strError, QString());
    return messages;
}

QByteArray tsFile(const char* pszContext, const char* pszSource, const char* pszTranslation)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" "
                      "language=\"en_US\">\n<context>\n    <name>") +
        pszContext + "</name>\n    <message>\n        <source>" + pszSource + "</source>\n        <translation>" +
        pszTranslation + "</translation>\n    </message>\n</context>\n</TS>\n";
}

} // namespace

TEST(EnglishTranslationFilesTest, RewordedShownTextsAreFoundAndKeysAreLeftToTheirWording)
{
    const struct
    {
        const char* pszContext;
        const char* pszSource;
        const char* pszTranslation;
        bool bRewords;
    } cases[] = {
        {"Canvasmith::CWindowPropertyWidget", "window horizon postion range [%1~%2]", "Window X range [%1~%2]", true},
        {"Canvasmith::CWindowPropertyWidget", "audio file", "Audio Files", true},
        {"CWindowPropertyWidget", "normal", "Normal", true},
        {"Ctx", "Trailing blank ", "Trailing blank", true},
        {"Timeweave::CScheduleTimeFrame", "Delete", "Remove", true},
        {"Canvasmith::CWindowPropertyWidget", "audio file", "audio file", false},
        {"Canvasmith::CWindowPropertyWidget", "audio file", "", false},
        {"Velmora::PortConfig", "ServerConfEqpoEfqw", "Server Configuration", false},
        {"Canvasmith::CWindowPropertyWidget", "ThePortNumberRangeIs%1~%2", "Port range [%1~%2]", false},
        {"Canvasmith::CProgramPageView", "NVR", "Recorder", false},
        {"Canvasmith::CProgramPageView", "Mismatch", "The page template does not match.", false},
        {"CWindowPropertyWidget", "PeopleCounting  ", "People Counting", false},
        {"CProgramArea",
         "More than % 1 pages in video window player attributes to enable audio, one page only up to a video window "
         "can enable audio broadcast attribute.",
         "More than %1 pages in video window player attributes to enable audio, one page only up to a video window "
         "can enable audio broadcast attribute.",
         true},
        {"CProgramArea",
         "More than % 1 pages in video window player attributes to enable audio, one page only up to a video window "
         "can enable audio broadcast attribute.",
         "More than one video window on page &quot;%1&quot; plays audio.", true},
        {"Ctx", "Page % 1", "Page %1", true},
    };
    for (const auto& c : cases) {
        const std::vector<SMessage> messages = readText(tsFile(c.pszContext, c.pszSource, c.pszTranslation));
        ASSERT_EQ(messages.size(), 1u) << c.pszSource;
        EXPECT_EQ(rewording(messages.front()).isEmpty(), !c.bRewords) << c.pszSource << " -> " << c.pszTranslation;
    }
}

TEST(EnglishTranslationFilesTest, NoShippedEnglishTranslationRewordsAShownText)
{
    const QStringList deliverables{QStringLiteral("Velmora"),    QStringLiteral("Canvasmith"),
                                   QStringLiteral("Timeweave"),  QStringLiteral("Fleetdeck"),
                                   QStringLiteral("Dispatchly"), QStringLiteral("Tapsuite")};
    for (const QString& strDeliverable : deliverables) {
        int nFiles = 0;
        QDirIterator it(QStringLiteral(VLM_SOURCE_FOLDER) + strDeliverable, {QStringLiteral("*_en.ts")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ++nFiles;
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
            QString strError;
            const std::vector<SMessage> messages = readMessages(file, strError);
            EXPECT_EQ(strError, QString()) << qPrintable(file.fileName());
            EXPECT_FALSE(messages.empty()) << qPrintable(file.fileName());
            for (const SMessage& message : messages) {
                const QString strRewording = rewording(message);
                EXPECT_TRUE(strRewording.isEmpty()) << qPrintable(file.fileName()) << ": " << qPrintable(strRewording);
            }
        }
        EXPECT_GT(nFiles, 0) << qPrintable(strDeliverable) << " ships no English translation file";
    }
}
