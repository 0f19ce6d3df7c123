// The real sound device through OpenAL Soft. Every source is head-relative at the listener, so
// sounds play flat (2D) whatever the camera does.
#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>
#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"

namespace sky::audio_detail {
namespace {

// OpenAL Soft mixes at least this many voices; past it the newest sound is dropped.
constexpr std::size_t max_voices = 128;

// Maps voice numbers to OpenAL sources. start() takes a source from the free list or creates one,
// and stop() or advance() puts it back. Voice numbers are separate from source names because
// sources are reused: an old number then finds nothing instead of steering a later sound. The al
// calls act on the current context, so this object's context must stay current while it lives.
class DeviceBackend final : public AudioBackend {
public:
    DeviceBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        const ALCchar* n = nullptr;
        // With this extension the query on an open device gives its full name; the plain specifier
        // is the fallback.
        if (alcIsExtensionPresent(device_, "ALC_ENUMERATE_ALL_EXT")) n = alcGetString(device_, ALC_ALL_DEVICES_SPECIFIER);
        if (!n) n = alcGetString(device_, ALC_DEVICE_SPECIFIER);
        name_ = n ? n : "sound device";
    }

    ~DeviceBackend() override {
        // Order matters: releasing each source detaches its buffer, and OpenAL refuses to delete a
        // buffer that is still attached. Sources and buffers must go before the context, and the
        // context before its device.
        for (const Voice& v : voices_) release(v.source);
        if (!free_sources_.empty()) alDeleteSources(static_cast<ALsizei>(free_sources_.size()), free_sources_.data());
        // A failed upload is stored as buffer 0, which OpenAL ignores on deletion.
        for (const auto& [id, buffer] : buffers_) alDeleteBuffers(1, &buffer);
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    std::string name() const override { return name_; }

    VoiceId start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) override {
        if (!clip) return 0;
        ALuint buffer = buffer_for(*clip);
        ALuint source = take_source();
        if (!buffer || !source) return 0;
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        // Position zero relative to the listener, with no rolloff, leaves nothing for distance or
        // direction to change. These are set on each start along with gain, pitch and looping, so
        // a reused source keeps no settings from its last sound.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0);
        apply(source, params);
        alSourcePlay(source);
        VoiceId id = ++last_id_;
        // Zero means no voice to callers, so it is skipped when the counter wraps.
        if (id == 0) id = ++last_id_;
        voices_.push_back({id, source, clip});
        return id;
    }

    void set_params(VoiceId voice, const VoiceParams& params) override {
        if (const Voice* v = find(voice)) apply(v->source, params);
    }

    void stop(VoiceId voice) override {
        for (std::size_t i = 0; i < voices_.size(); ++i)
            if (voices_[i].id == voice) {
                release(voices_[i].source);
                voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }

    bool playing(VoiceId voice) const override {
        const Voice* v = find(voice);
        // Anything but stopped counts as playing, a paused source included. An unknown number
        // gives false.
        return v && state(v->source) != AL_STOPPED;
    }

    double position(VoiceId voice) const override {
        const Voice* v = find(voice);
        if (!v) return 0.0;
        ALfloat seconds = 0;
        alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }

    void set_listener_gain(float gain) override { alListenerf(AL_GAIN, gain); }

    // The elapsed time is unused because the device keeps its own clock. Voices that ended by
    // themselves give back their sources here, so without this call they would go on counting
    // towards max_voices.
    void advance(double) override {
        std::erase_if(voices_, [this](const Voice& v) {
            if (state(v.source) != AL_STOPPED) return false;
            release(v.source);
            return true;
        });
    }

private:
    struct Voice {
        VoiceId id;
        ALuint source;
        std::shared_ptr<const AudioClip> clip;  // its buffer stays while it plays
    };

    static ALint state(ALuint source) {
        // Starts as stopped so that a failed query, which leaves the value untouched, reads as a
        // finished voice.
        ALint s = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &s);
        return s;
    }

    static void apply(ALuint source, const VoiceParams& p) {
        alSourcef(source, AL_GAIN, p.gain);
        alSourcef(source, AL_PITCH, p.pitch);
        alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    }

    const Voice* find(VoiceId id) const {
        for (const Voice& v : voices_)
            if (v.id == id) return &v;
        return nullptr;
    }

    // Uploads a clip on its first play and reuses the buffer after that. The key is the clip's id
    // and not its address, which a later clip could be given once this one is freed. Buffers are
    // kept until the backend is destroyed.
    ALuint buffer_for(const AudioClip& clip) {
        if (auto it = buffers_.find(clip.id()); it != buffers_.end()) return it->second;
        // Clears any error left by an earlier call, so the check below speaks only for this
        // upload.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        const auto& s = clip.samples();
        // The size is in bytes over all channels: one second of stereo at 44100 Hz is 88200
        // samples, or 176400 bytes.
        alBufferData(buffer, format, s.data(), static_cast<ALsizei>(s.size() * sizeof(s[0])), clip.sample_rate());
        if (alGetError() != AL_NO_ERROR) {
            if (buffer) alDeleteBuffers(1, &buffer);
            buffer = 0;
        }
        buffers_[clip.id()] = buffer;  // a failed upload is not retried every play
        return buffer;
    }

    // Sources are created only when none is free and fewer than max_voices are in use, so busy and
    // free ones together stay within that limit. Returns 0 when there is none to give.
    ALuint take_source() {
        if (!free_sources_.empty()) {
            ALuint s = free_sources_.back();
            free_sources_.pop_back();
            return s;
        }
        if (voices_.size() >= max_voices) return 0;
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        return alGetError() == AL_NO_ERROR ? s : 0;
    }

    void release(ALuint source) {
        // Stopping comes first because OpenAL rejects a buffer change on a playing source.
        // Detaching the buffer leaves the source ready for another clip.
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        free_sources_.push_back(source);
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::string name_;
    // Each source here is in use and must not also be in free_sources_.
    std::vector<Voice> voices_;
    std::vector<ALuint> free_sources_;
    std::unordered_map<std::uint64_t, ALuint> buffers_;
    VoiceId last_id_ = 0;
};

#if defined(__linux__) && !defined(__ANDROID__)
// Has C linkage and ALSA's handler signature because ALSA calls it through a C function pointer.
extern "C" void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

// With no sound card, ALSA prints a screenful while OpenAL Soft probes it. Its handler is set
// through the library OpenAL Soft will load, without the engine linking ALSA itself.
void quiet_alsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    static bool done = false;
    if (done) return;
    // Set before the attempt, so a machine without the library is not probed again on later opens.
    done = true;
    // The handle is deliberately left open: closing it could unload the library and lose the
    // handler before OpenAL Soft loads it.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(ignore_alsa_error);
}
#else
void quiet_alsa() {}
#endif

}  // namespace

std::unique_ptr<AudioBackend> open_device_backend(std::string& why) {
    // OpenAL Soft and ALSA print their own lines when no device opens; the engine logs one instead.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // Has to run before alcOpenDevice(), which is where the probing starts.
    quiet_alsa();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        why = "no sound device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        // Covers both failures: no context at all, or one that could not be made current and must
        // be destroyed before the device is closed.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        why = "the sound device gave no playback context";
        return nullptr;
    }
    // From here the backend owns both handles and frees them in its destructor.
    return std::make_unique<DeviceBackend>(device, context);
}

}  // namespace sky::audio_detail
