/*
 * Checks a plug-in file through QPluginLoader, first by its metadata alone and then by the
 * instances it hands out. The instance checks load the file, delete the root object themselves and
 * only then unload, because the object's code lives in the file. expectManagerPluginInstance
 * finishes with expectOneInstanceUntilDeleted, which loads the file anew. SCOPED_TRACE adds the
 * file name to each failure.
 */
#include "PluginChecks.h"

#include <ovixhub/IClientManagerPluginAPI.h>
#include <ovixhub/PluginMetaData.h>

#include <QJsonObject>
#include <QPluginLoader>
#include <QPointer>
#include <gtest/gtest.h>

void expectPluginMetadata(const QString& strFile, const QString& strIid, const QString& strClassName,
                          const QString& strInterfaceIid)
{
    SCOPED_TRACE(strFile.toStdString());
    QPluginLoader loader(strFile);
    const QJsonObject meta = loader.metaData();
    // Asked after metaData, to show that reading it did not load the file.
    EXPECT_FALSE(loader.isLoaded());
    EXPECT_EQ(meta.value(QStringLiteral("IID")).toString(), strIid);
    EXPECT_EQ(meta.value(QStringLiteral("className")).toString(), strClassName);
    // Qt keeps the plug-in's own JSON under "MetaData", beside IID and className. A missing key
    // reads as an empty string and so fails as a mismatch.
    EXPECT_EQ(
        meta.value(QStringLiteral("MetaData")).toObject().value(QLatin1String(ovixhub::kPluginInterfaceKey)).toString(),
        strInterfaceIid);
}

void expectOneInstanceUntilDeleted(const QString& strFile)
{
    SCOPED_TRACE(strFile.toStdString());
    QPluginLoader loader(strFile);
    ASSERT_TRUE(loader.load()) << qPrintable(loader.errorString()); // a hold of its own, whoever else holds the file
    QObject* pInstance = loader.instance();
    ASSERT_NE(pInstance, nullptr) << qPrintable(loader.errorString());
    EXPECT_EQ(loader.instance(), pInstance);
    // QPointer turns null when its object is destroyed, so it can be asked after the delete, when
    // pInstance itself must not be used.
    QPointer<QObject> guard(pInstance);
    delete pInstance;
    EXPECT_TRUE(guard.isNull());
    // The new instance is not compared with the old address, because the allocator may hand out
    // the same memory again.
    QObject* pNext = loader.instance();
    ASSERT_NE(pNext, nullptr);
    EXPECT_EQ(loader.instance(), pNext);
    delete pNext;
    EXPECT_TRUE(loader.unload()) << qPrintable(loader.errorString());
}

void expectManagerPluginInstance(const QString& strFile, const char* szName, const char* szClass,
                                 const char* szOtherClass)
{
    SCOPED_TRACE(strFile.toStdString());
    QPluginLoader loader(strFile);
    ASSERT_TRUE(loader.load()) << qPrintable(loader.errorString()); // a hold of its own, whoever else holds the file
    QObject* pInstance = loader.instance();
    ASSERT_NE(pInstance, nullptr) << qPrintable(loader.errorString());
    auto* pPlugin = qobject_cast<ovixhub::IClientManagerPluginAPI*>(pInstance);
    ASSERT_NE(pPlugin, nullptr);
    EXPECT_EQ(pPlugin->pluginName(), szName);
    EXPECT_EQ(pPlugin->getManagerUI(), nullptr);
    // qt_metacast answers void*, and the interface part of an object may lie at another address
    // than its QObject part. Each expectation therefore converts the pointer of the type that was
    // asked for.
    EXPECT_EQ(pInstance->qt_metacast(szClass), static_cast<void*>(pInstance));
    EXPECT_EQ(pInstance->qt_metacast("IClientManagerPluginAPI"), static_cast<void*>(pPlugin));
    EXPECT_EQ(pInstance->qt_metacast(IClientManagerPluginAPI_iid), static_cast<void*>(pPlugin));
    EXPECT_EQ(pInstance->qt_metacast("QObject"), static_cast<void*>(pInstance));
    EXPECT_EQ(pInstance->qt_metacast(szOtherClass), nullptr);

    delete pInstance;
    EXPECT_TRUE(loader.unload()) << qPrintable(loader.errorString());
    expectOneInstanceUntilDeleted(strFile);
}
