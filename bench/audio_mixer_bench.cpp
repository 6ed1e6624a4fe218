#include <benchmark/benchmark.h>

#include <vector>

#include "runner/audio/devices/offline_device.h"
#include "runner/audio/devices/output_backend.h"
#include "runner/audio/qbal/al.h"

// One 1024-frame stereo float block with the given number of playing 16-bit mono sources at
// assorted pitches and positions (the whole voice pool is 128); with none the block is silent.
static void BM_MixBlock(benchmark::State& state) {
    AudioOutputConfig config;
    config.backend = AudioBackend::Offline;
    AudioOutput_Configure(config);
    QBAL_Init();
    std::vector<int16_t> samples(44100 * 4, 1000);
    ALuint buffer;
    qbalGenBuffers(1, &buffer);
    qbalBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<int>(samples.size() * 2), 44100);
    std::vector<ALuint> sources(static_cast<size_t>(state.range(0)));
    qbalGenSources(static_cast<int>(sources.size()), sources.data());
    for (size_t i = 0; i < sources.size(); ++i) {
        qbalSourcei(sources[i], AL_BUFFER, static_cast<ALint>(buffer));
        qbalSourcei(sources[i], AL_LOOPING, 1);
        qbalSourcef(sources[i], AL_PITCH, 0.5f + static_cast<float>(i % 8) * 0.25f);
        qbalSource3f(sources[i], AL_POSITION, static_cast<float>(i % 5) - 2, 0, -3);
        qbalSourcePlay(sources[i]);
    }
    auto* device = static_cast<ALCdevice_offline*>(qbalcGetContextsDevice(qbalcGetCurrentContext()));
    std::vector<float> out(2048);
    for (auto _ : state) {
        device->Render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
    QBAL_Shutdown();
    AudioOutput_Configure({});
}
BENCHMARK(BM_MixBlock)->Arg(0)->Arg(1)->Arg(16)->Arg(128);
