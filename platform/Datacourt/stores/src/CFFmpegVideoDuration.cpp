/*
 * Reads two things from a media file through FFmpeg: its length in whole seconds and its first
 * decodable picture as an RGB image. Both paths start in openInput, whose smart pointer closes the
 * file on return. The length stays in m_nSeconds after the call, while the picture is returned by
 * value and touches no member. The checksum function at the end uses no FFmpeg and passes the path
 * to the shared CMaterialChecksums cache.
 */
#include "Datacourt/CProgramResourceManager.h"

#include "Datacourt/CMaterialChecksums.h"

#include "DcLog.h"

#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <memory>

namespace Datacourt {

namespace {

struct FormatCloser
{
    void operator()(AVFormatContext* p) const { avformat_close_input(&p); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;

FormatPtr openInput(const std::string& strPath)
{
    AVFormatContext* pFormat = nullptr;
    if (avformat_open_input(&pFormat, strPath.c_str(), nullptr, nullptr) != 0)
        return nullptr;
    // Owned from here on, so a failed stream probe closes the input; a failed open above has left
    // nothing to close.
    FormatPtr ptr(pFormat);
    if (avformat_find_stream_info(pFormat, nullptr) < 0)
        return nullptr;
    return ptr;
}

} // namespace

bool CFFmpegVideoDuration::openVideo(const std::string& strPath, bool /*bKeepOpen*/)
{
    m_nSeconds = 0;
    FormatPtr pFormat = openInput(strPath);
    if (!pFormat) {
        logError(QStringLiteral("media: cannot open %1").arg(QString::fromStdString(strPath)));
        return false;
    }
    int64_t nDuration = pFormat->duration;
    if (nDuration == AV_NOPTS_VALUE || nDuration <= 0) {
        // Some containers give only the stream durations.
        for (unsigned i = 0; i < pFormat->nb_streams; ++i) {
            const AVStream* pStream = pFormat->streams[i];
            // AV_NOPTS_VALUE is the most negative int64_t, so the first usable stream wins the
            // max. A stream of 90000 ticks at 1/30000 s becomes 3000000 microseconds.
            if (pStream->duration != AV_NOPTS_VALUE && pStream->duration > 0)
                nDuration =
                    std::max<int64_t>(nDuration, av_rescale_q(pStream->duration, pStream->time_base, AV_TIME_BASE_Q));
        }
    }
    if (nDuration <= 0) {
        logError(QStringLiteral("media: %1 has no duration").arg(QString::fromStdString(strPath)));
        return false;
    }
    // Round up to whole seconds: 2500000 gives (2500000 + 999999) / 1000000 = 3, while exactly
    // 2000000 stays 2.
    m_nSeconds = static_cast<int>((nDuration + AV_TIME_BASE - 1) / AV_TIME_BASE);
    return true;
}

QImage CFFmpegVideoDuration::firstFrame(const std::string& strPath)
{
    FormatPtr pFormat = openInput(strPath);
    if (!pFormat)
        return QImage();
    const AVCodec* pCodec = nullptr;
    const int nStream = av_find_best_stream(pFormat.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &pCodec, 0);
    if (nStream < 0 || !pCodec)
        return QImage();
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> pCtx(
        avcodec_alloc_context3(pCodec), [](AVCodecContext* p) { avcodec_free_context(&p); });
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> pFrame(av_frame_alloc(), [](AVFrame* p) { av_frame_free(&p); });
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> pPacket(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    if (!pCtx || !pFrame || !pPacket ||
        avcodec_parameters_to_context(pCtx.get(), pFormat->streams[nStream]->codecpar) < 0 ||
        avcodec_open2(pCtx.get(), pCodec, nullptr) < 0)
        return QImage();
    bool bGot = false;
    // A decoder may need several packets before it yields a picture; a failed receive just means
    // read on.
    while (!bGot && av_read_frame(pFormat.get(), pPacket.get()) >= 0) {
        if (pPacket->stream_index == nStream && avcodec_send_packet(pCtx.get(), pPacket.get()) >= 0)
            bGot = avcodec_receive_frame(pCtx.get(), pFrame.get()) >= 0;
        av_packet_unref(pPacket.get());
    }
    if (!bGot) { // drain the decoder
        // A null packet signals the end of input, which releases pictures the decoder was still
        // holding back.
        avcodec_send_packet(pCtx.get(), nullptr);
        bGot = avcodec_receive_frame(pCtx.get(), pFrame.get()) >= 0;
    }
    if (!bGot || pFrame->width <= 0 || pFrame->height <= 0)
        return QImage();
    QImage image(pFrame->width, pFrame->height, QImage::Format_RGB888);
    SwsContext* pSws =
        sws_getContext(pFrame->width, pFrame->height, static_cast<AVPixelFormat>(pFrame->format), pFrame->width,
                       pFrame->height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!pSws)
        return QImage();
    uint8_t* pDst[1] = {image.bits()};
    // QImage pads rows to four bytes: 101 pixels take 303 bytes but a stride of 304.
    int nDstStride[1] = {static_cast<int>(image.bytesPerLine())};
    sws_scale(pSws, pFrame->data, pFrame->linesize, 0, pFrame->height, pDst, nDstStride);
    sws_freeContext(pSws);
    return image;
}

// Yields the hex SHA-256 digest of the file's content, or an empty string if it cannot be read.
std::string CMaterialEncrypt::genEncrpty(const std::string& strPath)
{
    return CMaterialChecksums::instance().checksum(strPath);
}

} // namespace Datacourt
