/*
 * Decodes one transport stream segment held in memory with FFmpeg. open() sets up the demuxer over
 * a custom reader and opens the codecs; nextPicture() then asks the video decoder for a frame and
 * feeds it packets only when it wants more. Sound packets met on the way are decoded, resampled to
 * 16-bit samples and handed to the sound handler, so sound arrives only while pictures are being
 * asked for. When the packets run out, the decoder is drained of its last pictures, and after that
 * nextPicture() returns null.
 */
#include "media/SegmentDecoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include "base/Logger.h"
#include "media/Picture.h"
#include "media/Playlist.h"

namespace media {
namespace {

constexpr int kReadBufferSize = 32 * 1024;

const base::Logger& logger() {
    static const base::Logger log("media", "SegmentDecoder");
    return log;
}

base::Error decodeError(std::string description) {
    return base::Error::withDescription(kMediaErrorDomain, kMediaErrorUndecodable,
                                        std::move(description));
}

// The segment's bytes as libavformat reads them.
struct MemoryReader {
    std::shared_ptr<const std::string> bytes;
    size_t position = 0;

    static int read(void* opaque, uint8_t* buffer, int size) {
        auto& self = *static_cast<MemoryReader*>(opaque);
        // A read of 32768 bytes at position 98304 of 100000 copies the remaining 1696; the next
        // one reports the end, for which libavformat expects AVERROR_EOF and not 0.
        size_t count = std::min(static_cast<size_t>(size), self.bytes->size() - self.position);
        if (count == 0)
            return AVERROR_EOF;
        std::memcpy(buffer, self.bytes->data() + self.position, count);
        self.position += count;
        return static_cast<int>(count);
    }

    static int64_t seek(void* opaque, int64_t offset, int whence) {
        auto& self = *static_cast<MemoryReader*>(opaque);
        auto size = static_cast<int64_t>(self.bytes->size());
        int64_t target;
        // AVSEEK_FORCE is a flag that may be combined with the mode and makes no difference in
        // memory. AVSEEK_SIZE asks for the length and leaves the position alone.
        switch (whence & ~AVSEEK_FORCE) {
            case AVSEEK_SIZE:
                return size;
            case SEEK_SET:
                target = offset;
                break;
            case SEEK_CUR:
                target = static_cast<int64_t>(self.position) + offset;
                break;
            case SEEK_END:
                target = size + offset;
                break;
            default:
                return AVERROR(EINVAL);
        }
        // Seeking exactly to the end is allowed. Keeping the position within the size also keeps
        // the unsigned subtraction in read() from wrapping around.
        if (target < 0 || target > size)
            return AVERROR(EINVAL);
        self.position = static_cast<size_t>(target);
        return target;
    }
};

}  // namespace

// The I/O context holds a pointer to the reader inside this object, so a State has to stay at one
// address; it is passed around by unique_ptr and not moved itself.
struct SegmentDecoder::State {
    MemoryReader reader;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* soundFrame = nullptr;
    int videoStream = -1;
    int soundStream = -1;
    int64_t origin = AV_NOPTS_VALUE;  // the first picture's timestamp
    // Draining means the decoder has been told that no more packets come; finished means that no
    // more pictures do.
    bool draining = false;
    bool finished = false;
    SoundHandler soundHandler;
    std::vector<int16_t> soundBuffer;

    ~State() {
        // The library's free functions accept null, so a State that open() gave up on halfway is
        // released here too.
        av_frame_free(&soundFrame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&sound);
        avcodec_free_context(&video);
        avformat_close_input(&format);
        // With custom I/O, closing the input leaves this context to its owner, and freeing the
        // context does not free its buffer. The buffer is reached through the context because
        // libavformat may have replaced the one given to it.
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }

    void takeSound(const AVPacket& soundPacket) {
        if (!sound || !soundHandler || avcodec_send_packet(sound, &soundPacket) < 0)
            return;
        // One packet can yield several frames or none yet, so frames are taken until the decoder
        // has no more to give.
        while (avcodec_receive_frame(sound, soundFrame) >= 0) {
            resample(*soundFrame);
            av_frame_unref(soundFrame);
        }
    }

    void resample(const AVFrame& frame) {
        // Made on the first decoded frame, whose sample format, channel layout and rate are the
        // actual ones.
        if (!resampler) {
            AVChannelLayout stereo;
            av_channel_layout_default(&stereo, kSoundChannels);
            // The library's signature lacks const; it only reads the layout.
            auto* input = const_cast<AVChannelLayout*>(&frame.ch_layout);
            if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, kSoundRate, input,
                                    static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0,
                                    nullptr) < 0 ||
                swr_init(resampler) < 0) {
                logger().error("cannot resample the sound");
                swr_free(&resampler);
                // Without a handler takeSound() ignores the packets that follow, and the segment
                // goes on with pictures only.
                soundHandler = nullptr;
                return;
            }
        }
        int capacity = swr_get_out_samples(resampler, frame.nb_samples);
        if (capacity <= 0)
            return;
        // The library counts samples per channel, while the buffer holds the channels interleaved:
        // a capacity of 1000 with two channels takes 2000 values.
        soundBuffer.resize(static_cast<size_t>(capacity) * kSoundChannels);
        auto* out = reinterpret_cast<uint8_t*>(soundBuffer.data());
        int made = swr_convert(resampler, &out, capacity,
                               const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
        // The pointer leads into a buffer that the next frame overwrites, so the handler has to
        // use or copy the samples before it returns.
        if (made > 0)
            soundHandler(soundBuffer.data(), static_cast<size_t>(made));
    }
};

SegmentDecoder::SegmentDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}

SegmentDecoder::~SegmentDecoder() = default;

base::Result<std::unique_ptr<SegmentDecoder>> SegmentDecoder::open(
    std::shared_ptr<const std::string> bytes) {
    // The library's chatter about streams it probes is no error of ours; ours are logged here.
    static const bool quiet = (av_log_set_level(AV_LOG_ERROR), true);
    (void)quiet;
    if (!bytes || bytes->empty())
        return decodeError("The segment is empty.");
    auto state = std::make_unique<State>();
    state->reader.bytes = std::move(bytes);
    // Has to come from the library's own allocator, since libavformat may free or replace this
    // buffer.
    auto* buffer = static_cast<uint8_t*>(av_malloc(kReadBufferSize));
    state->io = avio_alloc_context(buffer, kReadBufferSize, 0, &state->reader, &MemoryReader::read,
                                   nullptr, &MemoryReader::seek);
    state->format = avformat_alloc_context();
    if (!buffer || !state->io || !state->format) {
        // Once the I/O context exists, ~State() frees the buffer through it; only without one is
        // it released here.
        if (!state->io)
            av_free(buffer);
        return decodeError("Out of memory.");
    }
    // Set before opening, so the library reads through the callbacks and needs no file name.
    state->format->pb = state->io;
    state->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Naming the format skips the guessing between containers. On failure the library frees the
    // format context and nulls the pointer, so ~State() does not free it again.
    if (avformat_open_input(&state->format, nullptr, av_find_input_format("mpegts"), nullptr) < 0)
        return decodeError("The segment is not a transport stream.");
    // Reads ahead to learn the codec parameters, which openCodec needs; the packets read here are
    // kept by the library and still reach nextPicture().
    if (avformat_find_stream_info(state->format, nullptr) < 0)
        return decodeError("The segment's streams cannot be read.");

    // A failure gives a null context and a negative index, which matches no packet's stream index.
    auto openCodec = [&](AVMediaType type, int& index) -> AVCodecContext* {
        const AVCodec* codec = nullptr;
        index = av_find_best_stream(state->format, type, -1, -1, &codec, 0);
        if (index < 0 || !codec)
            return nullptr;
        AVCodecContext* context = avcodec_alloc_context3(codec);
        if (!context ||
            avcodec_parameters_to_context(context, state->format->streams[index]->codecpar) < 0 ||
            avcodec_open2(context, codec, nullptr) < 0) {
            avcodec_free_context(&context);
            index = -1;
        }
        return context;
    };
    state->video = openCodec(AVMEDIA_TYPE_VIDEO, state->videoStream);
    if (!state->video || state->video->width <= 0 || state->video->height <= 0)
        return decodeError("The segment has no video.");
    // Sound is optional: with a null context takeSound() returns at once.
    state->sound = openCodec(AVMEDIA_TYPE_AUDIO, state->soundStream);
    state->packet = av_packet_alloc();
    state->soundFrame = av_frame_alloc();
    if (!state->packet || !state->soundFrame)
        return decodeError("Out of memory.");
    return std::unique_ptr<SegmentDecoder>(new SegmentDecoder(std::move(state)));
}

int SegmentDecoder::width() const {
    return state_->video->width;
}

int SegmentDecoder::height() const {
    return state_->video->height;
}

void SegmentDecoder::setSoundHandler(SoundHandler handler) {
    state_->soundHandler = std::move(handler);
}

std::shared_ptr<const Picture> SegmentDecoder::nextPicture() {
    State& s = *state_;
    // The Picture takes this frame over on success; on the other ways out it is freed at the end.
    // A failed allocation skips the loop and returns null.
    AVFrame* frame = av_frame_alloc();
    while (frame && !s.finished) {
        int rc = avcodec_receive_frame(s.video, frame);
        if (rc >= 0) {
            int64_t stamp = frame->best_effort_timestamp;
            if (stamp == AV_NOPTS_VALUE)
                stamp = frame->pts;
            if (s.origin == AV_NOPTS_VALUE)
                s.origin = stamp;
            // Times count from the first picture. With a time base of 1/90000, an origin of 900000
            // and a stamp of 903003, the difference of 3003 ticks is about 0.033 s. A stamp before
            // the origin is raised to 0 below.
            double time = stamp == AV_NOPTS_VALUE
                              ? 0
                              : static_cast<double>(stamp - s.origin) *
                                    av_q2d(s.format->streams[s.videoStream]->time_base);
            return std::make_shared<const Picture>(frame, std::max(0.0, time));
        }
        if (rc == AVERROR_EOF) {
            s.finished = true;
            break;
        }
        if (rc != AVERROR(EAGAIN)) {
            logger().error("the video cannot be decoded further");
            s.finished = true;
            break;
        }
        // No packets are left to give, so going on would loop forever.
        if (s.draining) {
            s.finished = true;
            break;
        }
        // The decoder wants more: the next video packet, sound on the way.
        while (true) {
            // A read error is treated like the end of the data. The null packet makes the decoder
            // release the pictures it still holds back for reordering, which the outer loop then
            // collects.
            if (av_read_frame(s.format, s.packet) < 0) {
                s.draining = true;
                avcodec_send_packet(s.video, nullptr);
                break;
            }
            // Noted before the unref below, which resets the packet and its stream index.
            bool isVideo = s.packet->stream_index == s.videoStream;
            if (isVideo && avcodec_send_packet(s.video, s.packet) < 0)
                logger().error("a damaged video packet was skipped");
            else if (s.packet->stream_index == s.soundStream)
                s.takeSound(*s.packet);
            av_packet_unref(s.packet);
            // After a video packet, even a rejected one, the decoder is asked again before more is
            // read; other packets do not bring a picture nearer.
            if (isVideo)
                break;
        }
    }
    av_frame_free(&frame);
    return nullptr;
}

}  // namespace media
