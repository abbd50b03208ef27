// A decoded 1280x720 frame made ready to draw (decoded by the player's
// segment decoder, then converted by its scaler into a drawable bitmap)
// beside the bare decode of the same segment with the codec library alone.
// Counters: milliseconds a frame of each, and their ratio; the run fails
// when the ratio is above 1.3. The test movie is made in a folder of its
// own, removed at the end.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "BenchSupport.h"
#include "TestPattern.h"
#include "gfx/Bitmap.h"
#include "media/Picture.h"
#include "media/PictureScaler.h"
#include "media/SegmentDecoder.h"

namespace {

constexpr double kBudgetRatio = 1.3;
constexpr int kRounds = 5;

// Every frame of the file with libavformat and libavcodec and nothing else; the frame count.
int bareDecode(const std::filesystem::path& path) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return 0;
    avformat_find_stream_info(format, nullptr);
    const AVCodec* codec = nullptr;
    int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, format->streams[stream]->codecpar);
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int frames = 0;
    auto drain = [&] {
        while (avcodec_receive_frame(context, frame) >= 0) {
            benchmark::DoNotOptimize(frame->data[0][0]);
            ++frames;
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(context, packet) >= 0)
            drain();
        av_packet_unref(packet);
    }
    avcodec_send_packet(context, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return frames;
}

// Every frame through the player's decoder and scaler into a bitmap ready to draw.
int readyToDraw(const std::shared_ptr<const std::string>& bytes, media::PictureScaler& scaler) {
    auto decoder = media::SegmentDecoder::open(bytes);
    if (!decoder)
        return 0;
    int frames = 0;
    while (auto picture = (*decoder)->nextPicture()) {
        auto bitmap = scaler.scale(*picture, picture->width(), picture->height());
        benchmark::DoNotOptimize(bitmap->pixel(0, 0));
        ++frames;
    }
    return frames;
}

void BM_DecodedFrameReadyToDraw(benchmark::State& state) {
    char pattern[] = "/tmp/media_frame_bench.XXXXXX";
    std::filesystem::path dir = mkdtemp(pattern);
    videoserver::TestPattern movie;
    movie.seconds = 4;
    movie.segments = 1;
    // A flat pattern coded with the fastest tools decodes almost for free;
    // grain at a streaming rate and the usual coding tools cost what scenes do.
    movie.grain = true;
    movie.bitRate = 5'000'000;
    movie.encoderPreset = "veryfast";
    if (auto error = movie.write(dir)) {
        std::filesystem::remove_all(dir);
        state.SkipWithError(error->c_str());
        return;
    }
    const auto path = dir / videoserver::TestPattern::segmentName(0);
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    auto bytes = std::make_shared<const std::string>(contents.str());
    media::PictureScaler scaler;
    for (auto _ : state) {
        std::vector<double> bare, ready;
        int frames = 0;
        for (int round = 0; round < kRounds; ++round) {
            auto start = std::chrono::steady_clock::now();
            frames = bareDecode(path);
            bare.push_back(millisecondsSince(start) / std::max(1, frames));
            start = std::chrono::steady_clock::now();
            int made = readyToDraw(bytes, scaler);
            ready.push_back(millisecondsSince(start) / std::max(1, made));
            if (made != frames) {
                state.SkipWithError("the decoders disagree on the frame count");
                break;
            }
        }
        double ratio = median(ready) / median(bare);
        state.counters["frames"] = frames;
        state.counters["bare_decode_ms"] = median(bare);
        state.counters["ready_to_draw_ms"] = median(ready);
        state.counters["ratio"] = ratio;
        if (ratio > kBudgetRatio)
            state.SkipWithError("a frame ready to draw takes more than 1.3x the bare decode");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DecodedFrameReadyToDraw)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
