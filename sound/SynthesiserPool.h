#pragma once
// The decoder's synthesisers, on its worker thread only: one is kept and
// lent to the tune being rendered; should a second tune be rendered at the
// same time, it gets one of its own for as long as it renders. The kept
// one gives its memory back when no tune has needed it for a few seconds.

#include "sound/Synthesiser.h"

#include <chrono>
#include <memory>

class SynthesiserPool {
public:
    static constexpr int IdleSecondsBeforeUnloading = 5;

    // A synthesiser lent to one tune; given back when the lease ends.
    class Lease {
    public:
        Lease() = default;
        Lease(SynthesiserPool& pool, std::unique_ptr<Synthesiser> synth) : pool_(&pool), synth_(std::move(synth)) {}
        Lease(Lease&& other) noexcept = default;
        Lease& operator=(Lease&& other) noexcept
        {
            Return();
            pool_ = other.pool_;
            synth_ = std::move(other.synth_);
            return *this;
        }
        ~Lease() { Return(); }

        Synthesiser* operator->() const { return synth_.get(); }
        explicit operator bool() const { return synth_ != nullptr; }
        void Return()
        {
            if (synth_)
                pool_->Give(std::move(synth_));
        }

    private:
        SynthesiserPool* pool_ = nullptr;
        std::unique_ptr<Synthesiser> synth_;
    };

    Lease Take()
    {
        std::unique_ptr<Synthesiser> synth = idle_ ? std::move(idle_) : std::make_unique<Synthesiser>();
        return Lease(*this, std::move(synth));
    }

    // Milliseconds until the idle synthesiser is due to give its memory
    // back; -1 when none is loaded and idle.
    int MsUntilUnload() const
    {
        if (!idle_ || !idle_->Loaded())
            return -1;
        const auto due = idleSince_ + std::chrono::seconds(IdleSecondsBeforeUnloading);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
        return static_cast<int>(std::max<long long>(0, left.count()));
    }
    void UnloadIfDue()
    {
        if (MsUntilUnload() == 0)
            idle_->Unload();
    }

private:
    void Give(std::unique_ptr<Synthesiser> synth)
    {
        synth->End();
        if (idle_)
            return;  // a second one: freed now
        idle_ = std::move(synth);
        idleSince_ = std::chrono::steady_clock::now();
    }

    std::unique_ptr<Synthesiser> idle_;
    std::chrono::steady_clock::time_point idleSince_;
};
