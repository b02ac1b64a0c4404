/*
 * Draws flat grey pictures, encodes them and muxes the packets into the file, emptying the encoder
 * after each frame sent. A setup or encoder failure clears one flag, which skips the remaining
 * work but still reaches the shared cleanup.
 */
#include "TestVideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// Encodes nFrames grey frames of 64 by 48 at 10 frames per second as MPEG-4
// in an AVI file. False when this FFmpeg build cannot encode it.
bool writeTestVideo(const std::string& strPath, int nFrames)
{
    const AVCodec* pCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVFormatContext* pFormat = nullptr;
    if (!pCodec || avformat_alloc_output_context2(&pFormat, nullptr, "avi", strPath.c_str()) < 0)
        return false;
    AVStream* pStream = avformat_new_stream(pFormat, nullptr);
    AVCodecContext* pCtx = avcodec_alloc_context3(pCodec);
    AVFrame* pFrame = av_frame_alloc();
    AVPacket* pPacket = av_packet_alloc();
    bool bOk = pStream && pCtx && pFrame && pPacket;
    if (bOk) {
        pCtx->width = 64;
        pCtx->height = 48;
        pCtx->pix_fmt = AV_PIX_FMT_YUV420P;
        pCtx->time_base = AVRational{1, 10};
        pCtx->framerate = AVRational{10, 1};
        pCtx->gop_size = 5;
        // Has to be set before the encoder opens, because it decides whether the codec headers go
        // into the stream parameters or into the packets.
        if (pFormat->oformat->flags & AVFMT_GLOBALHEADER)
            pCtx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        pStream->time_base = pCtx->time_base;
        pFrame->format = pCtx->pix_fmt;
        pFrame->width = pCtx->width;
        pFrame->height = pCtx->height;
        bOk = avcodec_open2(pCtx, pCodec, nullptr) >= 0 &&
            avcodec_parameters_from_context(pStream->codecpar, pCtx) >= 0 && av_frame_get_buffer(pFrame, 0) >= 0 &&
            avio_open(&pFormat->pb, strPath.c_str(), AVIO_FLAG_WRITE) >= 0 &&
            avformat_write_header(pFormat, nullptr) >= 0;
    }
    auto drain = [&] {
        while (avcodec_receive_packet(pCtx, pPacket) >= 0) {
            // Writing the header may have replaced the stream's time base, so packet times counted
            // in tenths of a second are converted here.
            av_packet_rescale_ts(pPacket, pCtx->time_base, pStream->time_base);
            pPacket->stream_index = pStream->index;
            av_interleaved_write_frame(pFormat, pPacket);
        }
    };
    // Runs one pass more than there are frames: with 3, passes 0 to 2 send pictures and pass 3
    // sends null, which flushes the packets the encoder still holds.
    for (int i = 0; bOk && i <= nFrames; ++i) {
        if (i < nFrames) {
            // The encoder may still reference the last picture's buffer.
            av_frame_make_writable(pFrame);
            // Chroma planes are 32 by 24 and stay at neutral 128. Luma rises by 8 per frame, so
            // frame 3 is 40; from frame 30 (256) the cast wraps to 0.
            for (int p = 0; p < 3; ++p)
                for (int y = 0; y < (p ? 24 : 48); ++y)
                    for (int x = 0; x < (p ? 32 : 64); ++x)
                        pFrame->data[p][y * pFrame->linesize[p] + x] = static_cast<uint8_t>(p ? 128 : 16 + 8 * i);
            pFrame->pts = i;
        }
        bOk = avcodec_send_frame(pCtx, i < nFrames ? pFrame : nullptr) >= 0;
        drain();
    }
    if (bOk)
        bOk = av_write_trailer(pFormat) >= 0;
    // Freeing the format context does not close the file.
    if (pFormat->pb)
        avio_closep(&pFormat->pb);
    av_packet_free(&pPacket);
    av_frame_free(&pFrame);
    avcodec_free_context(&pCtx);
    avformat_free_context(pFormat);
    return bOk;
}
