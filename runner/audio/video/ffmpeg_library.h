#pragma once
// FFmpeg's libraries are opened when the first video opens, not at process start: they and the
// eighty-odd libraries they need are a large share of the dynamic loader's work before main. The
// functions the video session calls are looked up once and kept for the process.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

#define VH_FFMPEG_FUNCTIONS(X)                                                                            \
    X(avutil, av_channel_layout_compare)                                                                  \
    X(avutil, av_channel_layout_copy)                                                                     \
    X(avutil, av_channel_layout_default)                                                                  \
    X(avutil, av_channel_layout_uninit)                                                                   \
    X(avutil, av_dict_free)                                                                               \
    X(avutil, av_dict_set)                                                                                \
    X(avutil, av_frame_alloc)                                                                             \
    X(avutil, av_frame_free)                                                                              \
    X(avutil, av_log_format_line2)                                                                        \
    X(avutil, av_log_get_level)                                                                           \
    X(avutil, av_log_set_callback)                                                                        \
    X(avutil, av_strerror)                                                                                \
    X(avcodec, av_packet_alloc)                                                                           \
    X(avcodec, av_packet_free)                                                                            \
    X(avcodec, avcodec_alloc_context3)                                                                    \
    X(avcodec, avcodec_find_decoder)                                                                      \
    X(avcodec, avcodec_flush_buffers)                                                                     \
    X(avcodec, avcodec_free_context)                                                                      \
    X(avcodec, avcodec_open2)                                                                             \
    X(avcodec, avcodec_parameters_to_context)                                                             \
    X(avcodec, avcodec_receive_frame)                                                                     \
    X(avcodec, avcodec_send_packet)                                                                       \
    X(avformat, av_find_best_stream)                                                                      \
    X(avformat, av_read_frame)                                                                            \
    X(avformat, avformat_alloc_context)                                                                   \
    X(avformat, avformat_close_input)                                                                     \
    X(avformat, avformat_find_stream_info)                                                                \
    X(avformat, avformat_open_input)                                                                      \
    X(avformat, avformat_seek_file)                                                                       \
    X(swresample, swr_alloc_set_opts2)                                                                    \
    X(swresample, swr_convert)                                                                            \
    X(swresample, swr_free)                                                                               \
    X(swresample, swr_get_out_samples)                                                                    \
    X(swresample, swr_init)                                                                               \
    X(swscale, sws_freeContext)                                                                           \
    X(swscale, sws_getCachedContext)                                                                      \
    X(swscale, sws_scale)

struct FfmpegLibrary {
#define VH_FFMPEG_MEMBER(library, name) decltype(&::name) name = nullptr;
    VH_FFMPEG_FUNCTIONS(VH_FFMPEG_MEMBER)
#undef VH_FFMPEG_MEMBER
};

// The loaded functions, or nullptr with *error saying which library or function is missing (the
// same answer every time: a failed load is not retried). Once loaded, FFmpeg's own messages go to
// the runner's console at the level FFmpeg would print them.
const FfmpegLibrary* Ffmpeg_Library(std::string* error = nullptr);

// Runs once, on the thread that loads the libraries, just before it loads them: tests hold it to see
// that a video's open does not wait for the load. Set before the first video of the process.
void Ffmpeg_SetLoadHook(void (*hook)());
