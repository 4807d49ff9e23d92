// Counts heap allocations made by the audio thread while processBlock runs.
//
// Every operator new of this test program is replaced. JUCE's buffers and arrays call malloc and
// realloc directly, so in ordinary builds malloc, calloc, realloc and the aligned forms are
// interposed as well (forwarding to glibc's own entry points). AddressSanitizer owns malloc itself
// and an interposer would break it, so under ASan only operator new is counted.
#include "engine/SoundTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
 #define VIVIRUZ3_ASAN 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define VIVIRUZ3_ASAN 1
 #endif
#endif

#ifndef VIVIRUZ3_ASAN
 #define VIVIRUZ3_ASAN 0
#endif

namespace AllocationCounter
{
// Per thread, so the framework's timer thread never counts against the audio thread.
thread_local bool counting = false;
std::atomic<long> allocations { 0 };

inline void note()
{
    if (counting)
        allocations.fetch_add (1, std::memory_order_relaxed);
}

struct Scope
{
    Scope() { allocations = 0; counting = true; }
    ~Scope() { counting = false; }
};
} // namespace AllocationCounter

#if ! VIVIRUZ3_ASAN
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);

void* malloc (size_t size) { AllocationCounter::note(); return __libc_malloc (size); }
void* calloc (size_t count, size_t size) { AllocationCounter::note(); return __libc_calloc (count, size); }
void* realloc (void* p, size_t size) { AllocationCounter::note(); return __libc_realloc (p, size); }
void free (void* p) { __libc_free (p); }
void* aligned_alloc (size_t alignment, size_t size) { AllocationCounter::note(); return __libc_memalign (alignment, size); }

int posix_memalign (void** result, size_t alignment, size_t size)
{
    AllocationCounter::note();
    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : ENOMEM;
}
}
#endif

namespace
{
void* allocate (size_t size)
{
    // In ordinary builds the interposed malloc does the counting.
    if (VIVIRUZ3_ASAN)
        AllocationCounter::note();

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (size_t size, std::align_val_t alignment)
{
    if (VIVIRUZ3_ASAN)
        AllocationCounter::note();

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

class RealtimeSafety : public SoundTest
{
protected:
    long allocationsIn (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        AllocationCounter::Scope scope;
        processor.processBlock (buffer, midi);
        return AllocationCounter::allocations.load();
    }
};

// Without this the other test would pass vacuously.
TEST_F (RealtimeSafety, TheCounterSeesAllocations)
{
    long counted = 0;
    {
        AllocationCounter::Scope scope;
        delete new int (3);
        juce::HeapBlock<float> block (16);
        counted = AllocationCounter::allocations.load();
    }

    EXPECT_GE (counted, VIVIRUZ3_ASAN ? 1 : 2);
}

TEST_F (RealtimeSafety, ProcessBlockNeverAllocates)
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
            EXPECT_EQ (allocationsIn (block), 0) << length << " samples";
        }

        // Parameter moves, a change of oversampling, power off and on, and bad input.
        set ("knob3", 7000); set ("knob16", 2.0f); set ("prePost power", 0);
        auto moved = noise (channels, prepared, 1);
        EXPECT_EQ (allocationsIn (moved), 0) << "after parameter changes";

        setOversampling ((c.choice + 1) % 4);
        auto switched = noise (channels, prepared, 2);
        EXPECT_EQ (allocationsIn (switched), 0) << "after an oversampling change";

        set ("poweR power", 0);
        auto off = noise (channels, prepared, 3);
        EXPECT_EQ (allocationsIn (off), 0) << "power off";
        set ("poweR power", 1);

        auto bad = noise (channels, prepared, 4);
        bad.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
        bad.setSample (channels - 1, 20, std::numeric_limits<float>::infinity());
        bad.setSample (0, 30, 3.0e38f);
        EXPECT_EQ (allocationsIn (bad), 0) << "bad input";

        set ("poweR power", 1);
        set ("knob3", 1000); set ("knob16", 1.0f); set ("prePost power", 1);
    }
}
