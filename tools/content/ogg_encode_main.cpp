// ogg_encode: the content build's Ogg Vorbis encoder, a program of its own so that it never meets the
// integer decoder the runner links (both libraries export the same function names).
//   ogg_encode RAW_S16 OUT.ogg RATE SERIAL [CHANNELS]
// The raw samples are interleaved when there is more than one channel (1 by default).
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fputs("usage: ogg_encode RAW_S16 OUT.ogg RATE SERIAL [CHANNELS]\n", stderr);
        return 2;
    }
    // A file that cannot be opened leaves the stream failed, which the check before encoding picks
    // up.
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    // Each sample is put together from two little-endian bytes whatever the host's byte order:
    // 0x34 0x12 becomes 0x1234. An odd last byte is dropped by the division above.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(uint16_t(uint8_t(bytes[2 * i])) | uint16_t(uint8_t(bytes[2 * i + 1])) << 8);
    const long rate = std::strtol(argv[3], nullptr, 10);
    const int channels = argc == 6 ? int(std::strtol(argv[5], nullptr, 10)) : 1;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // The range checks stand before vorbis_encode_init_vbr, so it is called only with a positive
    // rate and 1 to 8 channels.
    if (!in || rate <= 0 || channels < 1 || channels > 8 || vorbis_encode_init_vbr(&vi, channels, rate, 0.1f) != 0) {
        std::fprintf(stderr, "ogg_encode: cannot encode %s at %ld Hz\n", argv[1], rate);
        return 1;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, int(std::strtol(argv[4], nullptr, 10)));
    std::vector<unsigned char> out;
    ogg_page og;
    auto write = [&] {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    ogg_packet header, comment, code;
    // A Vorbis stream opens with these three header packets in this order. Flushing them below
    // closes their page, so the audio starts on a new one.
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    while (ogg_stream_flush(&os, &og)) write();
    constexpr size_t kChunk = 4096;
    const size_t frames = samples.size() / size_t(channels);
    // One pass more than the data needs, to signal the end: 5000 frames go in as 4096, 904 and
    // then 0.
    for (size_t at = 0;; at += kChunk) {
        const size_t n = at < frames ? std::min(kChunk, frames - at) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = float(samples[(at + i) * size_t(channels) + size_t(c)]) / 32768.0f;
        }
        vorbis_analysis_wrote(&vd, int(n));  // 0: the end of the stream
        ogg_packet op;
        // The library hands back a block only once it has gathered enough input, so a pass may
        // yield none or several; all must be drained before more is submitted.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) write();
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&os, &og)) write();
    // Cleared in reverse order of setup: the block refers to vd, and vd to vi, so vi goes last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    std::ofstream file(argv[2], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return file ? 0 : 1;
}
