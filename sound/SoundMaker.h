#pragma once
// Makes a sound from its source on the decoder's worker: first the blocks
// it holds from its start, then the blocks ahead of where its play stands,
// and once the play nears the end of those, the next ones. A sound held
// whole lets go of its source (its file, the synthesiser) once it is all
// made; a sound nobody holds any more is given up.

#include "sound/FrameSource.h"
#include "sound/Sound.h"

#include <memory>
#include <optional>

class SoundMaker {
public:
    SoundMaker(std::shared_ptr<Sound> sound, std::unique_ptr<FrameSource> source);

    // Makes up to `frames` frames of what the play needs next; false when
    // there is nothing to make now (the sound wakes the worker when there
    // is again).
    bool MakeNext(size_t frames);
    // The source's own work ahead of the play, when nothing else is to be
    // made; false when it has none.
    bool WorkAhead(size_t frames) { return source_ && source_->WorkAhead(frames); }
    // Nobody holds the sound any more.
    bool Abandoned() const { return sound_.expired(); }
    size_t BytesHeld() const
    {
        const std::shared_ptr<Sound> sound = sound_.lock();
        return sound ? sound->BytesHeld() : 0;
    }

private:
    // The block to make next, or none.
    std::optional<size_t> NextBlock(const Sound& sound) const;
    bool Make(Sound& sound, size_t block, size_t frames);

    std::weak_ptr<Sound> sound_;
    std::unique_ptr<FrameSource> source_;
};
