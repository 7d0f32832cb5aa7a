// Growing stores carved into chunks: addresses never change, even when the
// store is moved, and a tree of a million nodes costs a few dozen allocations
// instead of a million. Chunks start small and double, so that the many tiny
// parses of rendering stay cheap.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace yamlsplice {

// Objects one by one.
template <class T, size_t MaxChunk = 4096>
class Arena {
public:
    T& emplace_back() {
        if (used_ == chunkSize_) {
            chunkSize_ = chunks_.empty() ? 16 : std::min(chunkSize_ * 2, MaxChunk);
            chunks_.push_back(std::make_unique<T[]>(chunkSize_));
            used_ = 0;
        }
        ++count_;
        return chunks_.back()[used_++];
    }
    size_t size() const { return count_; }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    size_t chunkSize_ = 0;
    size_t used_ = 0;
    size_t count_ = 0;
};

// Contiguous runs of trivially copyable items (child lists, texts).
template <class T, size_t MaxChunk = 65536>
class RunStore {
public:
    T* alloc(size_t n) {
        if (n == 0) return nullptr;
        if (chunkSize_ - used_ < n) {
            chunkSize_ = std::max(n, chunks_.empty() ? size_t{64} : std::min(chunkSize_ * 2, MaxChunk));
            chunks_.push_back(std::make_unique_for_overwrite<T[]>(chunkSize_));
            used_ = 0;
        }
        T* p = chunks_.back().get() + used_;
        used_ += n;
        return p;
    }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    size_t chunkSize_ = 0;
    size_t used_ = 0;
};

}  // namespace yamlsplice
