// Every XML reader of the data library refuses hostile texts before an XML
// library parses them, with its own error and the XML refusal as the
// thread's last error, on the main thread and on a worker with a small stack.
#include "HostileXml.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/DatacourtError.h>
#include <Datacourt/HologramContentRecords.h>
#include <Datacourt/ProgramDocument.h>
#include <Datacourt/ScheduleXML.h>
#include <Datacourt/TerminalRecords.h>
#include <Frontledger/CClientConfigManager.h>

#include <Keel/Error.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Datacourt;
using Keel::XmlGuard::EXmlRefusal;

namespace {

struct SReader
{
    const char* szName;
    const char* szRoot;
    std::size_t nMaxBytes;
    // The reader's answer: 1 or 0 for one that answers true or false, else its code.
    int (*read)(const std::string& strText);
    // Its answer when the XML limits refuse a text for eRefusal.
    int (*refused)(EXmlRefusal eRefusal);
};

int falseAnswer(EXmlRefusal)
{
    return 0;
}

int hologramCode(EXmlRefusal eRefusal)
{
    switch (eRefusal) {
    case Keel::XmlGuard::XmlTooLarge: return HologramReply::kTooLarge;
    case Keel::XmlGuard::XmlDoctype: return HologramReply::kDtdRefused;
    default: return HologramReply::kMalformed;
    }
}

// The client settings, read from their file.
int readSettings(const std::string& strText)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Setup.xml")));
    if (!file.open(QIODevice::WriteOnly) || file.write(strText.data(), static_cast<qint64>(strText.size())) < 0)
        return -1;
    file.close();
    return Frontledger::CClientConfigManager().LoadConfigXml(file.fileName()) ? 1 : 0;
}

template<class Record>
int readDocument(const std::string& strText)
{
    Record record;
    return parseTinyXmlDoc(strText, record) ? 1 : 0;
}

const SReader kReaders[] = {
    {"program", "Program", Keel::XmlGuard::kMaxDocumentBytes, readDocument<ProgramModuleNameSpace::Program>,
     falseAnswer},
    {"page", "Page", Keel::XmlGuard::kMaxDocumentBytes, readDocument<ProgramModuleNameSpace::Page>, falseAnswer},
    {"material", "Material", Keel::XmlGuard::kMaxDocumentBytes, readDocument<ProgramModuleNameSpace::MaterialRecord>,
     falseAnswer},
    {"schedule", "PlaySchedule", Keel::XmlGuard::kMaxDocumentBytes,
     [](const std::string& strText) {
         ScheduleXML::ScheduleInfo schedule;
         return ScheduleXML::fromDocument(strText, schedule) ? 1 : 0;
     },
     falseAnswer},
    {"terminal status answer", "TerminalStatus", Keel::XmlGuard::kMaxAnswerBytes,
     [](const std::string& strText) {
         TermDevStateInfo status;
         return status.fromXml(strText) ? 1 : 0;
     },
     falseAnswer},
    {"client settings", "Setup", Keel::XmlGuard::kMaxDocumentBytes, readSettings, falseAnswer},
    {"hologram series list", "ProductSeriesList", static_cast<std::size_t>(HologramReply::kMaxReplyBytes),
     [](const std::string& strText) { return ProductSeriesList().parse(strText); }, hologramCode},
    {"hologram status", "ResponseStatus", static_cast<std::size_t>(HologramReply::kMaxReplyBytes),
     [](const std::string& strText) { return ResponseStatus().parse(strText); }, hologramCode},
};

} // namespace

TEST(HostileXml, EveryReaderRefusesWithItsErrorOnAnyThread)
{
    for (const SReader& reader : kReaders) {
        for (const DatacourtTest::SHostileXml& text : DatacourtTest::hostileXmlTexts(reader.szRoot)) {
            SCOPED_TRACE(std::string(reader.szName) + ": " + text.szName);
            const EXmlRefusal eExpected = DatacourtTest::expectedRefusal(text, reader.nMaxBytes);
            for (const bool bWorker : {false, true}) {
                int nAnswer = -1;
                Keel::Error::ErrorCode error;
                const auto readOnce = [&] {
                    Keel::Error::ClearLastError();
                    nAnswer = reader.read(text.strText);
                    error = Keel::Error::GetLastError();
                };
                if (bWorker)
                    DatacourtTest::runOnSmallStack(readOnce);
                else
                    readOnce();
                EXPECT_EQ(reader.refused(eExpected), nAnswer) << (bWorker ? "worker" : "main thread");
                EXPECT_EQ(ModuleXmlRefused, error.m_nCategory);
                EXPECT_EQ(eExpected, error.m_nCode);
            }
        }
    }
}

// A terminal's status answer of 20,000 nested elements is refused by the
// limits, before the DOM parser (which took 1.5 s on it) sees it.
TEST(HostileXml, DeepStatusAnswerIsRefusedBeforeParsing)
{
    std::string strAnswer = "<TerminalStatus><ArmingStateList>";
    for (int i = 0; i < 20000; ++i)
        strAnswer += "<ArmingState>";
    TermDevStateInfo status;
    status.listArmingState.resize(1);
    Keel::Error::ClearLastError();
    EXPECT_FALSE(status.fromXml(strAnswer));
    EXPECT_TRUE(status.listArmingState.empty());
    EXPECT_EQ(ModuleXmlRefused, GetLastErrorModule());
    EXPECT_EQ(Keel::XmlGuard::XmlTooDeep, GetLastErrorCode());
    EXPECT_EQ("The document or answer is nested too deep.", CErrorInfoMgr().GetErrorInfo());
}

// Documents nested up to the limit still read; the one level more is refused.
TEST(HostileXml, NestingUpToTheLimitReads)
{
    const auto material = [](int nLevels) {
        std::string strText = "<Material version=\"v2.0\"><materialName>m</materialName>";
        for (int i = 1; i < nLevels; ++i)
            strText += "<x>";
        for (int i = 1; i < nLevels; ++i)
            strText += "</x>";
        return strText + "</Material>";
    };
    ProgramModuleNameSpace::MaterialRecord record;
    ASSERT_TRUE(parseTinyXmlDoc(material(Keel::XmlGuard::kMaxDepth), record));
    EXPECT_EQ("m", record.materialName);
    EXPECT_FALSE(parseTinyXmlDoc(material(Keel::XmlGuard::kMaxDepth + 1), record));
    EXPECT_EQ(ModuleXmlRefused, GetLastErrorModule());
}

// A status answer that holds tags where XML allows them (a comment, CDATA,
// an instruction without '>') and a value holding "/>" still reads, nested
// up to the limit; one level more is refused.
TEST(HostileXml, StatusAnswerWithTagsInsideItsMarkupReads)
{
    const auto answer = [](int nLevels) {
        std::string strText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?note </TerminalStatus ?><TerminalStatus>"
                              "<!-- </TerminalStatus> --><ArmingStateList><ArmingState>"
                              "<Name><![CDATA[</Name></ArmingState>]]></Name><State v=\"/>\">on</State>"
                              "</ArmingState></ArmingStateList>";
        for (int i = 1; i < nLevels; ++i)
            strText += "<x>";
        for (int i = 1; i < nLevels; ++i)
            strText += "</x>";
        return strText + "</TerminalStatus>";
    };
    TermDevStateInfo status;
    ASSERT_TRUE(status.fromXml(answer(Keel::XmlGuard::kMaxDepth)));
    ASSERT_EQ(1u, status.listArmingState.size());
    EXPECT_EQ("</Name></ArmingState>", status.listArmingState[0].strName);
    EXPECT_EQ("on", status.listArmingState[0].strState);
    Keel::Error::ClearLastError();
    EXPECT_FALSE(status.fromXml(answer(Keel::XmlGuard::kMaxDepth + 1)));
    EXPECT_EQ(ModuleXmlRefused, GetLastErrorModule());
    EXPECT_EQ(Keel::XmlGuard::XmlTooDeep, GetLastErrorCode());
    // An instruction holding '>' is refused with its own text.
    EXPECT_FALSE(status.fromXml("<TerminalStatus><?p ></TerminalStatus>?></TerminalStatus>"));
    EXPECT_EQ(Keel::XmlGuard::XmlMalformed, GetLastErrorCode());
    EXPECT_EQ("The document or answer is not well-formed XML.", CErrorInfoMgr().GetErrorInfo());
}
