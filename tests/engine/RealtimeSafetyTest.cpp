// Counts heap allocations and mutex locks made by the audio thread while processBlock runs.
//
// Every operator new of this test program is replaced. JUCE's buffers and arrays call malloc and
// realloc directly, so in ordinary builds malloc, calloc, realloc and the aligned forms are
// interposed as well (forwarding to glibc's own entry points), and so are pthread_mutex_lock and
// pthread_mutex_trylock, which every framework lock ends in. AddressSanitizer and ThreadSanitizer
// own malloc and the mutex functions themselves and interposers would break them, so under either
// only operator new is counted. The ThreadSanitizer build says so with VIVIRUZ3_TSAN.
#include "engine/SoundTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__) || defined(VIVIRUZ3_TSAN)
 #define VIVIRUZ3_SANITIZER_HEAP 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define VIVIRUZ3_SANITIZER_HEAP 1
 #endif
#endif

#ifndef VIVIRUZ3_SANITIZER_HEAP
 #define VIVIRUZ3_SANITIZER_HEAP 0
#endif

namespace AudioThreadProbe
{
// Per thread, so the framework's timer thread never counts against the audio thread.
thread_local bool counting = false;
std::atomic<long> allocations { 0 };
std::atomic<long> locks { 0 };

inline void note (std::atomic<long>& counter)
{
    if (counting)
        counter.fetch_add (1, std::memory_order_relaxed);
}

inline void noteAllocation() { note (allocations); }

struct Scope
{
    Scope() { allocations = 0; locks = 0; counting = true; }
    ~Scope() { counting = false; }
};
} // namespace AudioThreadProbe

#if ! VIVIRUZ3_SANITIZER_HEAP
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);

void* malloc (size_t size) { AudioThreadProbe::noteAllocation(); return __libc_malloc (size); }
void* calloc (size_t count, size_t size) { AudioThreadProbe::noteAllocation(); return __libc_calloc (count, size); }
void* realloc (void* p, size_t size) { AudioThreadProbe::noteAllocation(); return __libc_realloc (p, size); }
void free (void* p) { __libc_free (p); }
void* aligned_alloc (size_t alignment, size_t size) { AudioThreadProbe::noteAllocation(); return __libc_memalign (alignment, size); }

int posix_memalign (void** result, size_t alignment, size_t size)
{
    AudioThreadProbe::noteAllocation();
    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : ENOMEM;
}

int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using Lock = int (*) (pthread_mutex_t*);
    static const auto next = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    AudioThreadProbe::note (AudioThreadProbe::locks);
    return next (mutex);
}

int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    using Lock = int (*) (pthread_mutex_t*);
    static const auto next = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_trylock"));
    AudioThreadProbe::note (AudioThreadProbe::locks);
    return next (mutex);
}
}
#endif

namespace
{
void* allocate (size_t size)
{
    // In ordinary builds the interposed malloc does the counting.
    if (VIVIRUZ3_SANITIZER_HEAP)
        AudioThreadProbe::noteAllocation();

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (size_t size, std::align_val_t alignment)
{
    if (VIVIRUZ3_SANITIZER_HEAP)
        AudioThreadProbe::noteAllocation();

    const auto align = std::max (static_cast<size_t> (alignment), sizeof (void*));
    void* p = nullptr;

    if (posix_memalign (&p, align, size == 0 ? 1 : size) == 0)
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (size_t size) { return allocate (size); }
void* operator new[] (size_t size) { return allocate (size); }
void* operator new (size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, size_t) noexcept { std::free (p); }
void operator delete[] (void* p, size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { std::free (p); }

namespace
{
struct SafetyCase
{
    bool mono;
    int choice;
    bool scaledDrive;
};

std::vector<SafetyCase> safetyCases()
{
    std::vector<SafetyCase> cases;

    for (bool mono : { false, true })
        for (int choice : { 0, 1, 2, 3 })
            for (bool scaled : { false, true })
                cases.push_back ({ mono, choice, scaled });

    return cases;
}
} // namespace

struct AudioThreadUse
{
    long allocations, locks;
};

class RealtimeSafety : public SoundTest
{
protected:
    AudioThreadUse useIn (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        AudioThreadProbe::Scope scope;
        processor.processBlock (buffer, midi);
        return { AudioThreadProbe::allocations.load(), AudioThreadProbe::locks.load() };
    }

    void expectNone (juce::AudioBuffer<float>& buffer, const std::string& what)
    {
        const auto use = useIn (buffer);
        EXPECT_EQ (use.allocations, 0) << what;
        EXPECT_EQ (use.locks, 0) << what;
    }
};

// Without this the other test would pass vacuously.
TEST_F (RealtimeSafety, TheProbeSeesAllocationsAndLocks)
{
    AudioThreadUse use {};
    {
        AudioThreadProbe::Scope scope;
        // Through a volatile pointer, so that no optimiser may drop the pair.
        int* volatile allocated = new int (3);
        delete allocated;
        juce::HeapBlock<float> block (16);
        juce::CriticalSection lock;
        const juce::ScopedLock locked (lock);
        use = { AudioThreadProbe::allocations.load(), AudioThreadProbe::locks.load() };
    }

    EXPECT_GE (use.allocations, VIVIRUZ3_SANITIZER_HEAP ? 1 : 2);
    EXPECT_GE (use.locks, VIVIRUZ3_SANITIZER_HEAP ? 0 : 1);
}

// With no listener attached, as here, a change of latency takes no lock either; in a host the
// framework tells its wrapper about the new latency under its listener lock.
TEST_F (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocks)
{
    constexpr int prepared = 480;

    for (const auto& c : safetyCases())
    {
        SCOPED_TRACE (testing::Message() << (c.mono ? "mono" : "stereo") << " os " << c.choice << " scaled " << c.scaledDrive);

        if (c.mono)
            useMono();

        const int channels = c.mono ? 1 : 2;
        setAllStages (true);
        set ("driveType power", c.scaledDrive);
        set ("knob15", 60);
        setOversampling (c.choice);
        prepare (48000.0, prepared);

        // The first block after preparing, then every shape of block a host may send.
        for (int length : { prepared, prepared / 3, 1, 0, 3 * prepared + 17, prepared })
        {
            auto block = noise (channels, length, length);
            expectNone (block, std::to_string (length) + " samples");
        }

        // Parameter moves, a change of oversampling, power off and on, and bad input.
        set ("knob3", 7000); set ("knob16", 2.0f); set ("prePost power", 0);
        auto moved = noise (channels, prepared, 1);
        expectNone (moved, "after parameter changes");

        setOversampling ((c.choice + 1) % 4);
        auto switched = noise (channels, prepared, 2);
        expectNone (switched, "after an oversampling change");

        set ("poweR power", 0);
        auto off = noise (channels, prepared, 3);
        expectNone (off, "power off");
        set ("poweR power", 1);

        auto bad = noise (channels, prepared, 4);
        bad.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
        bad.setSample (channels - 1, 20, std::numeric_limits<float>::infinity());
        bad.setSample (0, 30, 3.0e38f);
        expectNone (bad, "bad input");

        set ("knob3", 1000); set ("knob16", 1.0f); set ("prePost power", 1);
    }
}
