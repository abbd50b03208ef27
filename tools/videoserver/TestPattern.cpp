/*
 * Draws and encodes a synthetic movie with a steady tone and writes it as a row of MPEG transport
 * stream segments. TestPattern::write opens one video and one sound encoder for the whole movie,
 * and for each frame first encodes sound up to the frame's end, then paints and encodes the
 * picture. A drain step moves finished packets into the SegmentWriter, which is closed and
 * reopened at segment boundaries while the encoders run on, so timestamps continue from one file
 * to the next. Errors come back as text, and nullopt means success.
 */
#include "TestPattern.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <system_error>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

namespace videoserver {
namespace {

constexpr int kSampleRate = 48000;

struct Yuv {
    uint8_t y, u, v;
};

// BT.601 studio range, as the decoders assume for standard-definition tags.
Yuv yuv(int r, int g, int b) {
    // Rounds to the nearest integer before limiting to a byte, as a plain cast would cut the
    // fraction off.
    auto clamp = [](double v) {
        return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    };
    // For grey the chroma weights cancel out: (192, 192, 192) gives y = 16 + 0.859 * 192 = 180.9,
    // stored as 181, with u and v at 128.
    return {clamp(16 + 0.257 * r + 0.504 * g + 0.098 * b),
            clamp(128 - 0.148 * r - 0.291 * g + 0.439 * b),
            clamp(128 + 0.439 * r - 0.368 * g - 0.071 * b)};
}

// Ordered from the brightest luma to the darkest.
const Yuv kBars[] = {yuv(192, 192, 192), yuv(192, 192, 0), yuv(0, 192, 192), yuv(0, 192, 0),
                     yuv(192, 0, 192),   yuv(192, 0, 0),   yuv(0, 0, 192)};

// A fixed pseudo-random offset of a pixel's brightness, within +-24.
int grainAt(int x, int y) {
    // A hash of the position, so the same pixel gets the same value on each run. The unsigned
    // arithmetic may wrap, which is well defined.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The remainder is 0 to 48, so subtracting 24 gives -24 to 24.
    return static_cast<int>((h ^ (h >> 16)) % 49) - 24;
}

std::string avError(const char* what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return std::string(what) + ": " + text;
}

// The FFmpeg free functions take the address of a pointer and null it; here that is the deleter's
// own copy.
struct CodecContextDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;

// One open segment file with a video and a sound stream.
class SegmentWriter {
  public:
    // Finishes the file on early returns too, but has no way to report an error, so the normal
    // path calls close itself.
    ~SegmentWriter() { close(); }

    // The writer must be closed beforehand, since format_ is overwritten. The streams have to
    // exist before the header is written.
    std::optional<std::string> open(const std::filesystem::path& path,
                                    const AVCodecContext& video,
                                    const AVCodecContext& sound) {
        int rc = avformat_alloc_output_context2(&format_, nullptr, "mpegts", path.c_str());
        if (rc < 0)
            return avError("no transport-stream muxer", rc);
        // This order fixes the indices that write receives: 0 for video, 1 for sound.
        for (const AVCodecContext* codec : {&video, &sound}) {
            AVStream* stream = avformat_new_stream(format_, nullptr);
            if (!stream || avcodec_parameters_from_context(stream->codecpar, codec) < 0)
                return std::string("cannot add a stream");
            stream->time_base = codec->time_base;
        }
        if ((rc = avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
            return avError(path.c_str(), rc);
        if ((rc = avformat_write_header(format_, nullptr)) < 0)
            return avError("cannot write the header", rc);
        return std::nullopt;
    }

    std::optional<std::string> write(AVPacket& packet, int streamIndex, AVRational timeBase) {
        packet.stream_index = streamIndex;
        // The muxer may replace the time base asked for when it writes the header, so the stream's
        // own is read here. MPEG-TS uses 1/90000: frame 30 at 30 frames a second becomes 90000.
        av_packet_rescale_ts(&packet, timeBase, format_->streams[streamIndex]->time_base);
        int rc = av_interleaved_write_frame(format_, &packet);
        return rc < 0 ? std::optional(avError("cannot write a packet", rc)) : std::nullopt;
    }

    std::optional<std::string> close() {
        // Makes a repeated close harmless, as well as the one before the first segment.
        if (!format_)
            return std::nullopt;
        // pb is null when open stopped before the file was opened, and then there is no trailer to
        // write.
        int rc = format_->pb ? av_write_trailer(format_) : 0;
        if (format_->pb)
            avio_closep(&format_->pb);
        avformat_free_context(format_);
        format_ = nullptr;
        return rc < 0 ? std::optional(avError("cannot finish a segment", rc)) : std::nullopt;
    }

  private:
    AVFormatContext* format_ = nullptr;
};

}  // namespace

// Maps a time in seconds to the box's left edge, moving linearly from 0 to the right side. With a
// width of 640 and a box of 40 the travel is 600, so halfway through it stands at 300. The clamp
// holds it at the ends for times outside the movie.
int TestPattern::boxLeft(double at) const {
    double travel = width - boxSize();
    return static_cast<int>(std::lround(travel * std::clamp(at / seconds, 0.0, 1.0)));
}

std::optional<std::string> TestPattern::write(const std::filesystem::path& directory) const {
    // Even sizes are needed because 4:2:0 chroma has half the width and height. The frames must
    // divide evenly: 300 frames make 4 segments of 75 but not 7. Testing segments < 1 first also
    // keeps the remainder from dividing by zero.
    if (width < 16 || height < 16 || width % 2 || height % 2 || framesPerSecond < 1 ||
        seconds < 1 || segments < 1 || (seconds * framesPerSecond) % segments)
        return std::string("the pattern's sizes do not make whole segments");
    // The encoder's statistics are not wanted on every build.
    av_log_set_level(AV_LOG_ERROR);
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec)
        return directory.string() + ": " + ec.message();

    // H.264 is preferred, with MPEG-2 as the fallback when the library has no H.264 encoder.
    const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!videoCodec)
        videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
    const AVCodec* soundCodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!videoCodec || !soundCodec)
        return std::string("no video or sound encoder");

    CodecContext video(avcodec_alloc_context3(videoCodec));
    video->width = width;
    video->height = height;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick a frame, so a picture's timestamp is simply its index.
    video->time_base = {1, framesPerSecond};
    video->framerate = {framesPerSecond, 1};
    video->gop_size = framesPerSecond;
    // Without B-frames, packets leave in display order.
    video->max_b_frames = 0;
    video->bit_rate = bitRate;
    // Packets come out as frames go in, so each lands in its own segment.
    av_opt_set(video->priv_data, "preset", encoderPreset.c_str(), 0);
    // The results of both option calls are ignored, so an encoder that lacks these options still
    // opens.
    av_opt_set(video->priv_data, "tune", "zerolatency", 0);
    int rc = avcodec_open2(video.get(), videoCodec, nullptr);
    if (rc < 0)
        return avError("cannot open the video encoder", rc);

    CodecContext sound(avcodec_alloc_context3(soundCodec));
    sound->sample_fmt = AV_SAMPLE_FMT_FLTP;
    sound->sample_rate = kSampleRate;
    sound->time_base = {1, kSampleRate};
    sound->bit_rate = 96'000;
    av_channel_layout_default(&sound->ch_layout, 2);
    if ((rc = avcodec_open2(sound.get(), soundCodec, nullptr)) < 0)
        return avError("cannot open the sound encoder", rc);

    Frame picture(av_frame_alloc());
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = width;
    picture->height = height;
    Frame samples(av_frame_alloc());
    samples->format = AV_SAMPLE_FMT_FLTP;
    samples->sample_rate = kSampleRate;
    // The encoder sets frame_size when it is opened, so this has to come after avcodec_open2. Zero
    // means it states no fixed size, and 1024 is used.
    samples->nb_samples = sound->frame_size > 0 ? sound->frame_size : 1024;
    av_channel_layout_copy(&samples->ch_layout, &sound->ch_layout);
    // The buffers are sized from the format and dimensions set above.
    if (av_frame_get_buffer(picture.get(), 0) < 0 || av_frame_get_buffer(samples.get(), 0) < 0)
        return std::string("out of memory");
    Packet packet(av_packet_alloc());

    SegmentWriter writer;
    // Writes out the packets an encoder has ready, reusing one packet and the outer rc. EAGAIN
    // means the encoder wants more input and EOF that it is fully flushed, so both count as
    // success.
    auto drain = [&](AVCodecContext& codec, int streamIndex) -> std::optional<std::string> {
        while ((rc = avcodec_receive_packet(&codec, packet.get())) >= 0) {
            auto error = writer.write(*packet, streamIndex, codec.time_base);
            av_packet_unref(packet.get());
            if (error)
                return error;
        }
        return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF ? std::nullopt
                                                          : std::optional(avError("encoding", rc));
    };

    const int frames = seconds * framesPerSecond;
    const int framesPerSegment = frames / segments;
    int64_t samplesWritten = 0;
    const Yuv strip = yuv(32, 32, 32), box = yuv(235, 235, 235);
    for (int i = 0; i <= frames; ++i) {
        // With 300 frames in 5 segments, files open at frames 0, 60, 120, 180 and 240; the second
        // test stops frame 300 from opening a sixth.
        if (i % framesPerSegment == 0 && i < frames) {
            if (auto error = writer.close())
                return error;
            if (auto error =
                    writer.open(directory / segmentName(i / framesPerSegment), *video, *sound))
                return error;
        }
        // Sound up to the end of this frame (or of the movie).
        int64_t soundEnd =
            static_cast<int64_t>(kSampleRate) * std::min(i + 1, frames) / framesPerSecond;
        // Sound goes out in whole blocks and so runs ahead by less than one. At 30 frames a second
        // the first frame ends at sample 1600, which takes two blocks of 1024; the second ends at
        // 3200, and two more bring the count to 4096.
        while (samplesWritten < soundEnd) {
            // The encoder may still hold a reference to the buffer last sent; this makes a fresh
            // copy in that case.
            if (av_frame_make_writable(samples.get()) < 0)
                return std::string("out of memory");
            for (int s = 0; s < samples->nb_samples; ++s) {
                // The time counts from the start of the movie, not of the block, so the wave runs
                // on without a jump between blocks and segments.
                double t = static_cast<double>(samplesWritten + s) / kSampleRate;
                float value =
                    static_cast<float>(0.25 * std::sin(2 * std::numbers::pi * toneHertz * t));
                // The sample format is planar, with one data plane for each channel.
                for (int c = 0; c < samples->ch_layout.nb_channels; ++c)
                    reinterpret_cast<float*>(samples->data[c])[s] = value;
            }
            samples->pts = samplesWritten;
            samplesWritten += samples->nb_samples;
            if ((rc = avcodec_send_frame(sound.get(), samples.get())) < 0)
                return avError("encoding sound", rc);
            if (auto error = drain(*sound, 1))
                return error;
        }
        if (i == frames)
            break;
        if (av_frame_make_writable(picture.get()) < 0)
            return std::string("out of memory");
        const int left = boxLeft(static_cast<double>(i) / framesPerSecond);
        // Centres the box vertically in the area below the bars.
        const int boxTop = stripTop() + (height - stripTop() - boxSize()) / 2;
        for (int y = 0; y < height; ++y) {
            // Rows are addressed through linesize, which may be larger than the width because of
            // padding. Two luma rows share one chroma row.
            uint8_t* luma = picture->data[0] + y * picture->linesize[0];
            uint8_t* cb = picture->data[1] + (y / 2) * picture->linesize[1];
            uint8_t* cr = picture->data[2] + (y / 2) * picture->linesize[2];
            for (int x = 0; x < width; ++x) {
                Yuv c;
                // At a width of 640, x = 91 gives 637 / 640 = 0 and x = 92 gives 1. The last pixel
                // gives 6, so the index stays within the seven bars.
                if (y < stripTop())
                    c = kBars[x * 7 / width];
                else if (x >= left && x < left + boxSize() && y >= boxTop && y < boxTop + boxSize())
                    c = box;
                else
                    c = strip;
                luma[x] = c.y;
                // Only the luma of the bars gets grain, and the pattern moves 3 pixels to the left
                // with each frame. The clamp keeps it in studio range.
                if (grain && y < stripTop())
                    luma[x] =
                        static_cast<uint8_t>(std::clamp(c.y + grainAt(x + 3 * i, y), 16, 235));
                // Each 2x2 block has one chroma sample, taken from its top left pixel.
                if (y % 2 == 0 && x % 2 == 0) {
                    cb[x / 2] = c.u;
                    cr[x / 2] = c.v;
                }
            }
        }
        picture->pts = i;
        // Every segment opens on a key frame, so it decodes on its own.
        picture->pict_type = i % framesPerSegment == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        if ((rc = avcodec_send_frame(video.get(), picture.get())) < 0)
            return avError("encoding video", rc);
        if (auto error = drain(*video, 0))
            return error;
    }
    // A null frame tells an encoder that no more input follows, so the drains below receive what
    // it still holds, and that goes into the last segment.
    avcodec_send_frame(video.get(), nullptr);
    avcodec_send_frame(sound.get(), nullptr);
    if (auto error = drain(*video, 0))
        return error;
    if (auto error = drain(*sound, 1))
        return error;
    // Called here and not left to the destructor, so that a failure to finish the last file
    // reaches the caller.
    return writer.close();
}

}  // namespace videoserver
