// The caption operations of CReleaseTask: the caption document beside the
// task and the terminal's caption command.
#include "CReleaseTask.h"

#include <Datacourt/CDatacourt.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/DatacourtError.h>
#include <Datacourt/FileController.h>
#include <Datacourt/InsertCharacterRecords.h>
#include <Datacourt/TerminalControl.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Loomkit/LoomkitText.h>
#include <Uplinqrecords/UplinqCommandRecords.h>

#include <QFile>

#include <algorithm>
#include <cstring>

namespace Dispatchly {

namespace {

using Datacourt::XMLModuleNameSpace::InsertCharacterCfg;

// Copies at most nSize - 1 bytes and the terminator into a zeroed field,
// never ending inside a UTF-8 character.
template<size_t N>
void copyText(char (&field)[N], const std::string& strText)
{
    // One byte of the field is kept for the terminator, so at most N - 1 bytes of text fit.
    size_t nLength = std::min(strText.size(), N - 1);
    // Only a cut text needs the step back, and the test also keeps strText[nLength] inside the
    // string. With a field of 6 bytes, "abcdé" takes 6 bytes and nLength starts at 5; byte 5
    // (0xA9) is a continuation byte, so nLength drops to 4, where 0xC3 starts the character, and
    // "abcd" is copied.
    if (nLength < strText.size()) {
        // Step back over continuation bytes (10xxxxxx) to a character's first byte.
        while (nLength > 0 && (static_cast<unsigned char>(strText[nLength]) & 0xC0) == 0x80)
            --nLength;
    }
    std::memcpy(field, strText.data(), nLength);
    field[nLength] = '\0';
}

} // namespace

// Each call replaces the task's earlier document, since the name depends only on the task id: task
// 12 writes insertCharacter_12. A failed write returns false, and by then the old content is
// already truncated.
bool CReleaseTask::saveReleaseTextInsert(InsertCharacterCfg& config)
{
    const std::string strDocument = Datacourt::genTinyXmlDoc(config, "v2.0");
    // The program folder is the executable's folder (Loomkit::GetTargetPath)
    // unless the program chose another one.
    const QString strFolder = Datacourt::CDatacourt::programFolder() + QStringLiteral("releaseTask/");
    Datacourt::FileController::CreateFileDirectory(QFile::encodeName(strFolder).toStdString());
    const QByteArray baPath = Loomkit::ConvertFromUnicode(strFolder) + "insertCharacter_" + QByteArray::number(getId());
    QFile file(QString::fromLocal8Bit(baPath));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        KEEL_LOG_ERROR("save insert Character xml failed. (%s: %s)", baPath.constData(),
                       file.errorString().toUtf8().constData());
        return false;
    }
    const qint64 nWritten = file.write(strDocument.data(), static_cast<qint64>(strDocument.size()));
    file.close();
    // Writes are buffered, so the byte count alone does not show that the data reached the file.
    // The error state is therefore read after close, which flushes the buffer.
    if (nWritten != static_cast<qint64>(strDocument.size()) || file.error() != QFileDevice::NoError) {
        KEEL_LOG_ERROR("save insert Character xml failed. (%s: %s)", baPath.constData(),
                       file.errorString().toUtf8().constData());
        return false;
    }
    return true;
}

// The record must come in zeroed: copyText writes nothing behind the terminator, and message
// entries past the count are left as they are.
void CReleaseTask::toInsertCharacterCommand(const InsertCharacterCfg& config, tagNET_UPLINQ_INSERT_CHARACTER& out)
{
    constexpr size_t kEntries = sizeof(out.struMessages) / sizeof(out.struMessages[0]);
    // Messages beyond the record's fixed array are dropped without a log entry, and the count sent
    // is the number really filled in.
    const size_t nCount = std::min(config.InsertMessageList.size(), kEntries);
    out.nMessageCount = static_cast<int32_t>(nCount);
    for (size_t i = 0; i < nCount; ++i) {
        const auto& message = config.InsertMessageList[i];
        NET_UPLINQ_INSERT_MESSAGE& entry = out.struMessages[i];
        entry.nMessageID = message.id;
        copyText(entry.szTitle, message.title);
        copyText(entry.szText, message.text);
        copyText(entry.szStartTime, message.startTime);
        copyText(entry.szEndTime, message.endTime);
    }
    const auto& caption = config.InsertCharacter;
    copyText(out.szPositionType, caption.positionType);
    out.nPositionX = caption.positionX;
    out.nPositionY = caption.positionY;
    out.nHeight = caption.height;
    out.nWidth = caption.width;
    out.nFontSize = caption.fontSize;
    out.nFontColor = caption.fontColor;
    out.nBackgroundColor = caption.backColor;
    out.nBackgroundAlpha = caption.backTransparent;
    // The step through uint8_t keeps the result within 0 to 255: a flag held as a signed -1 is
    // sent as 255, not as -1.
    out.nFlag = static_cast<int32_t>(static_cast<uint8_t>(caption.flag));
    copyText(out.szScrollDirection, caption.scrollDirection);
    out.nScrollSpeed = caption.scrollSpeed;
}

// The record is filled before the terminal is looked up, and strName is set only once the terminal
// is found, so a caller must not rely on it after an unknown id.
bool CReleaseTask::sendInsertCharacter(const ovixhub::ID& idDevice, InsertCharacterCfg& config, std::string& strName)
{
    NET_UPLINQ_INSERT_CHARACTER record{};
    toInsertCharacterCommand(config, record);
    const int nDeviceId = static_cast<int>(idDevice);
    const auto pDevice = Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->findDeviceByID(nDeviceId);
    if (!pDevice) {
        Datacourt::SetLastError(Datacourt::ErrDeviceNotFound);
        KEEL_LOG_ERROR("Release task %d: caption not sent, terminal %d is not registered", getId(), nDeviceId);
        return false;
    }
    strName = pDevice->getName();
    // The answer decides the terminal's state in the task at once: Success when the command is
    // accepted, Failed when it is refused.
    if (Datacourt::TerminalControl::ucmsSetInsertCharacter(pDevice->getLoginHandle(), record)) {
        setUnfinishedDeviceStatus(nDeviceId, Success);
        return true;
    }
    KEEL_LOG_ERROR("Release task %d: terminal %d refused the caption", getId(), nDeviceId);
    setUnfinishedDeviceStatus(nDeviceId, Failed);
    return false;
}

} // namespace Dispatchly
