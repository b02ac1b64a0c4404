#include "logical/Config/SystemLimitsConfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using Velmora::SystemLimitsConfig;

namespace {

QByteArray base64(const char* text)
{
    return QByteArray(text).toBase64();
}

} // namespace

TEST(SystemLimitsConfig, LoadsBase64ValuesByExactKey)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Config.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Config>"
               "<maxmemry>" +
               base64("2048") +
               "</maxmemry>"
               "<maxusers>" +
               base64("0") +
               "</maxusers>"
               "<MaxStreams>" +
               base64("64") +
               "</MaxStreams>"
               "<appname>" +
               base64("Velmora") +
               "</appname>"
               "<appname>" +
               base64("Velmora Lite") +
               "</appname>"
               "<version></version>"
               "<helpdoc>!!!</helpdoc>"
               "<unknown>" +
               base64("1") +
               "</unknown>"
               "</Config>");
    file.close();

    SystemLimitsConfig* config = SystemLimitsConfig::Instance();
    ASSERT_TRUE(config->load(path));
    EXPECT_EQ(config->value(SystemLimitsConfig::MAX_MEMORY).toUInt(), 2048u);
    // "0" and empty texts count as absent; keys are case-sensitive.
    EXPECT_FALSE(config->value(SystemLimitsConfig::MAX_USERS).isValid());
    EXPECT_FALSE(config->value(SystemLimitsConfig::MAX_STREAMS).isValid());
    EXPECT_FALSE(config->value(SystemLimitsConfig::VERSION).isValid());
    EXPECT_FALSE(config->value(SystemLimitsConfig::HELP_DOC).isValid());
    // A later element of the same key replaces an earlier one.
    EXPECT_EQ(config->value(SystemLimitsConfig::APP_NAME).toByteArray(), QByteArray("Velmora Lite"));

    QVariant out(42);
    EXPECT_FALSE(config->getValue(out, SystemLimitsConfig::EYE));
    EXPECT_EQ(out.toInt(), 42);
    EXPECT_FALSE(config->load(folder.filePath("missing.xml")));
}

TEST(SystemLimitsConfig, TheShippedFileReadsAndKeepsEveryDefault)
{
    // The store is the process's and has no way to forget a value, so an
    // earlier load of this process may have filled it: reading the shipped
    // file must change none of what it holds.
    SystemLimitsConfig* config = SystemLimitsConfig::Instance();
    std::map<int, QVariant> before;
    for (int id = SystemLimitsConfig::LOGO_CHNETU; id <= SystemLimitsConfig::MAX_MEMORY; ++id)
        before[id] = config->value(id);
    ASSERT_TRUE(config->load(QStringLiteral(VLM_PROGRAM_FOLDER "Config.xml")));
    for (int id = SystemLimitsConfig::LOGO_CHNETU; id <= SystemLimitsConfig::MAX_MEMORY; ++id)
        EXPECT_EQ(config->value(id), before[id]) << id;
}
