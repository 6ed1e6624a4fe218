/*
 * Builds each picture and its slice of sound in memory and hands them to libavformat as ready
 * packets, with no encoder involved. Sound is cut to the length of one picture, so the two streams
 * advance together through the file. ToneSample depends on nothing but its arguments, which lets a
 * test recompute the exact samples it expects to hear. A single ok flag stops the writing at the
 * first failure and still lets the cleanup run.
 */
#include "tests/e2e/video_file.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace videotest {

// At 8000 Hz and amplitude 8000, index 0 gives 0 and index 1 gives 2710; the wave repeats every
// 200 samples, which is 11 full cycles.
int16_t ToneSample(const VideoToWrite& want, int64_t index) {
    const double t = double(index) / want.sampleRate;
    return int16_t(std::lround(want.amplitude * std::sin(2 * M_PI * 440.0 * t)));
}

bool WriteVideo(const std::filesystem::path& path, const VideoToWrite& want) {
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "matroska", path.c_str()) < 0) return false;
    AVStream* video = avformat_new_stream(out, nullptr);
    video->time_base = {1, want.framesPerSecond};
    AVCodecParameters* vp = video->codecpar;
    vp->codec_type = AVMEDIA_TYPE_VIDEO;
    vp->codec_id = AV_CODEC_ID_RAWVIDEO;
    vp->format = AV_PIX_FMT_YUYV422;
    vp->width = want.width;
    vp->height = want.height;
    vp->codec_tag = MKTAG('Y', 'U', 'Y', '2');
    AVStream* audio = nullptr;
    // Zero amplitude leaves audio null, which the picture loop tests before it writes any sound.
    if (want.amplitude != 0) {
        audio = avformat_new_stream(out, nullptr);
        audio->time_base = {1, want.sampleRate};
        AVCodecParameters* ap = audio->codecpar;
        ap->codec_type = AVMEDIA_TYPE_AUDIO;
        ap->codec_id = AV_CODEC_ID_PCM_S16LE;
        ap->format = AV_SAMPLE_FMT_S16;
        ap->sample_rate = want.sampleRate;
        av_channel_layout_default(&ap->ch_layout, 1);
        ap->bits_per_coded_sample = 16;
        ap->block_align = 2;
    }
    bool ok = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    // Whole division: 8000 / 10 gives 800 samples a picture. A rate that does not divide evenly
    // makes the sound shorter than the pictures, as 8000 / 30 gives 266.
    const int frameSamples = want.sampleRate / want.framesPerSecond;
    for (size_t i = 0; ok && i < want.frames.size(); ++i) {
        // Pixels go in pairs: an odd width's rows carry one pixel of padding.
        std::vector<uint8_t> picture(size_t(want.width + (want.width & 1)) * want.height * 2);
        const Yuv c = want.frames[i];
        // Four bytes hold two pixels that share one U and one V, so a row 161 wide takes 162 * 2 =
        // 324 bytes.
        for (size_t p = 0; p + 4 <= picture.size(); p += 4) {
            picture[p] = c.y;
            picture[p + 1] = c.u;
            picture[p + 2] = c.y;
            picture[p + 3] = c.v;
        }
        AVPacket* packet = av_packet_alloc();
        av_new_packet(packet, int(picture.size()));
        std::copy(picture.begin(), picture.end(), packet->data);
        packet->stream_index = video->index;
        // Writing the header may replace the stream's time base, so times are rescaled to whatever
        // it is now: picture 3 at 10 a second becomes 300 in milliseconds.
        packet->pts = packet->dts = av_rescale_q(int64_t(i), {1, want.framesPerSecond}, video->time_base);
        packet->duration = av_rescale_q(1, {1, want.framesPerSecond}, video->time_base);
        packet->flags |= AV_PKT_FLAG_KEY;
        // The muxer takes over the packet's data here, even on failure, so the free below releases
        // just the emptied packet.
        ok = av_interleaved_write_frame(out, packet) >= 0;
        av_packet_free(&packet);
        if (!ok || !audio) continue;
        std::vector<int16_t> tone(static_cast<size_t>(frameSamples));
        // The index runs on across pictures (picture 2 starts at 1600), so the wave has no jump
        // where packets meet.
        for (int s = 0; s < frameSamples; ++s) tone[size_t(s)] = ToneSample(want, int64_t(i) * frameSamples + s);
        packet = av_packet_alloc();
        av_new_packet(packet, int(tone.size() * 2));
        std::copy_n(reinterpret_cast<const uint8_t*>(tone.data()), tone.size() * 2, packet->data);
        packet->stream_index = audio->index;
        packet->pts = packet->dts = av_rescale_q(int64_t(i) * frameSamples, {1, want.sampleRate}, audio->time_base);
        packet->duration = av_rescale_q(frameSamples, {1, want.sampleRate}, audio->time_base);
        ok = av_interleaved_write_frame(out, packet) >= 0;
        av_packet_free(&packet);
    }
    // The trailer is valid only after a written header, which ok guarantees; it also flushes
    // packets still held for interleaving.
    if (ok) ok = av_write_trailer(out) >= 0;
    avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace videotest
