#pragma once
// Counted handle to a source. It is never empty: a default, dropped-into or reset handle
// holds a silent placeholder.
#include "audio/AudioSource.h"

#include <memory>
#include <utility>

namespace kav {

class SourceRef {
public:
    SourceRef();
    SourceRef(std::shared_ptr<AudioSource> source); // NOLINT: implicit on purpose
    template <class T, class... A>
    static SourceRef make(A&&... args) {
        return SourceRef(std::make_shared<T>(std::forward<A>(args)...));
    }

    // Drops the source and holds a fresh placeholder.
    void reset();

    AudioSource* operator->() const { return source_.get(); }
    AudioSource& operator*() const { return *source_; }
    AudioSource* get() const { return source_.get(); }
    const std::shared_ptr<AudioSource>& shared() const { return source_; }
    long useCount() const { return source_.use_count(); }

private:
    std::shared_ptr<AudioSource> source_;
};

// A placeholder silence (status placeholder).
SourceRef silence();
// A silence carrying the status of a failed open.
SourceRef silence(SourceStatus status);

} // namespace kav
