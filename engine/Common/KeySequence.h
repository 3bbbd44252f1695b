// Key sequences: the keys of one animation track.
//
// A key is a frame on the 20-frames-per-second timeline (a frame is 50 ms; frames are whole and
// may be negative), an interpolation mode governing the segment from that key to the next, and a
// value of the track's type. Frames stay strictly ascending: a key set on an existing frame
// replaces that key's mode and value.
//
// Vell::KeySequence is the type-independent interface (what the timeline and the archives use);
// Vell::TypedKeySequence<T> holds the keys. Its key block is shared between copies and copied
// only when one of the sharers changes it (SetKey, RemoveKey, Load), so cloning an actor tree
// copies no keys. Reading (GetValue, the lookups, Save) never copies. The reference count is
// plain: key sequences belong to the main thread. The block is one allocation, its count and
// its keys side by side, because GetValue runs for every track of every actor on every frame
// step and a track's keys are usually a handful.
//
// Interpolation by value type: float, Vell::Vector2 and Vell::Color blend linearly and follow
// Catmull-Rom splines; Vell::RandomPair blends linearly and holds its key value under a spline
// mode; every other type (whole numbers, flags, enumerations, strings) steps from key to key.
//
// Archive form, inside the animator's object: three single-line lists, fields "Frames" (ints),
// "Attributes" (the modes, unsigned ints) and "Keys" (the values in their property form).
#pragma once

#include "Archive.h"
#include "Color.h"
#include "MathUtils.h"
#include "PropertyEnums.h"
#include "PropertyInfo.h"
#include "RandomPair.h"
#include "Vector2.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace Vell {

// Stored with each key as a plain int: other values can be stored and loaded, and a segment that
// starts at such a key has no value.
enum class KeyInterpolation : std::int32_t {
    Linear = 0,
    Hold = 1,
    // Catmull-Rom through the neighbours; at the ends the missing neighbour is the end key.
    CatmullRomClamped = 2,
    // Catmull-Rom round a closed loop whose last key is the first: before key 0 comes the
    // second-to-last key, after the last key comes key 1.
    CatmullRomLoop = 3,
};

class KeySequence {
public:
    // The frame of the last key; 0 without keys.
    virtual int GetLastFrame() const = 0;
    virtual int GetKeyCount() const = 0;
    virtual void RemoveKey(int index) = 0;
    // The index of the key exactly on frame; false (index untouched) when there is none.
    virtual bool FindKey(int frame, int& index) const = 0;
    // The index of the last key at or before frame. False without keys (index untouched) and
    // before the first key (index 0).
    virtual bool FindSegment(int frame, int& index) const = 0;
    virtual int GetKeyFrame(int index) const = 0;
    virtual int GetKeyInterpolation(int index) const = 0;
    // Reads "Frames", "Attributes" and "Keys" (in that order) and adds their keys to those held.
    virtual void Load(IArchive& archive) = 0;
    virtual void Save(OArchive& archive) const = 0;
    virtual ~KeySequence() = default;

    // Where the key block lies, for reading it ahead of time (Actor::PrefetchChildren). Every
    // typed sequence keeps its block here, so asking needs no virtual call.
    const void* GetBlockAddress() const { return m_block; }

protected:
    KeySequence() = default;
    // Copying shares the block: only the typed sequence, which counts its sharers, copies.
    KeySequence(const KeySequence&) = default;
    KeySequence& operator=(const KeySequence&) = default;

    // The typed sequence's KeySequenceData<T>; TypedKeySequence gives it its type.
    void* m_block = nullptr;
};

// One key of a TypedKeySequence<T>.
template <class T>
struct KeyRecord {
    std::int32_t Frame;
    std::int32_t Interpolation;
    T Value;
};

// The shared key block of a TypedKeySequence<T>: a header and, in the same allocation, room for
// Capacity keys of which the first Count are constructed, in ascending frame order.
template <class T>
class KeySequenceData {
public:
    using Key = KeyRecord<T>;

    std::int32_t ReferenceCount = 1;
    std::int32_t Count = 0;
    std::int32_t Capacity = 0;

    // A block with reference count 1 and no keys.
    static KeySequenceData* Create(std::int32_t capacity)
    {
        void* memory = ::operator new(kKeysOffset + static_cast<std::size_t>(capacity) * sizeof(Key));
        auto* data = ::new (memory) KeySequenceData;
        data->Capacity = capacity;
        return data;
    }
    // A block with reference count 1 holding copies of the other's keys.
    static KeySequenceData* CopyOf(const KeySequenceData& other, std::int32_t capacity)
    {
        KeySequenceData* data = Create(std::max(capacity, other.Count));
        std::uninitialized_copy_n(other.Keys(), other.Count, data->Keys());
        data->Count = other.Count;
        return data;
    }
    static void Destroy(KeySequenceData* data)
    {
        std::destroy_n(data->Keys(), data->Count);
        data->~KeySequenceData();
        ::operator delete(data);
    }

    Key* Keys() { return std::launder(reinterpret_cast<Key*>(reinterpret_cast<char*>(this) + kKeysOffset)); }
    const Key* Keys() const
    {
        return std::launder(reinterpret_cast<const Key*>(reinterpret_cast<const char*>(this) + kKeysOffset));
    }

private:
    static constexpr std::size_t kHeaderSize = 3 * sizeof(std::int32_t);
    static constexpr std::size_t kKeysOffset = (kHeaderSize + alignof(Key) - 1) / alignof(Key) * alignof(Key);

    KeySequenceData() = default;
    ~KeySequenceData() = default;
};

// How values of T blend within a segment. Types without a specialisation step: both forms give
// the segment's first key.
template <class T>
struct KeyBlend {
    static T Linear(const T& a, const T&, float) { return a; }
    static T Spline(float, const T&, const T& p1, const T&, const T&) { return p1; }
};

template <>
struct KeyBlend<float> {
    static float Linear(float a, float b, float u) { return a == b ? a : (1.0f - u) * a + u * b; }
    static float Spline(float u, float p0, float p1, float p2, float p3) { return CatmullRom(u, p0, p1, p2, p3); }
};

template <>
struct KeyBlend<Vector2> {
    static Vector2 Linear(const Vector2& a, const Vector2& b, float u)
    {
        if (a == b)
            return a;
        return Vector2((1.0f - u) * a.X + u * b.X, (1.0f - u) * a.Y + u * b.Y);
    }
    static Vector2 Spline(float u, const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3)
    {
        return CatmullRom(u, p0, p1, p2, p3);
    }
};

template <>
struct KeyBlend<Color> {
    static Color Linear(const Color& a, const Color& b, float u) { return Lerp(a, b, u); }
    static Color Spline(float u, const Color& p0, const Color& p1, const Color& p2, const Color& p3)
    {
        return CatmullRom(u, p0, p1, p2, p3);
    }
};

template <>
struct KeyBlend<RandomPair> {
    static RandomPair Linear(const RandomPair& a, const RandomPair& b, float u)
    {
        return RandomPair(a.Median * (1.0f - u) + b.Median * u, a.Variation * (1.0f - u) + b.Variation * u);
    }
    static RandomPair Spline(float, const RandomPair&, const RandomPair& p1, const RandomPair&, const RandomPair&)
    {
        return p1;
    }
};

namespace Detail {
[[noreturn]] void KeyIndexOutOfRange();
[[noreturn]] void KeyListsDiffer();
// The frame that holds t: t truncated toward zero, saturated to the int range (NaN gives 0).
inline int FrameOfTime(float t)
{
    if (!(t == t))
        return 0;
    if (t >= 2147483648.0f)
        return INT32_MAX;
    if (t <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int>(t);
}
// The first position in keys[0, count) whose frame is greater than frame (keys ascending). Short
// tracks, the usual ones, are scanned; a binary search narrows longer ones first.
template <class Key>
int UpperBound(const Key* keys, int count, std::int32_t frame)
{
    int low = 0;
    int high = count;
    while (high - low > 8) {
        const int middle = low + (high - low) / 2;
        if (keys[middle].Frame <= frame)
            low = middle + 1;
        else
            high = middle;
    }
    while (low < high && keys[low].Frame <= frame)
        ++low;
    return low;
}
// Reads or writes one single-line list field of ints ("Frames") or unsigned ints ("Attributes").
void ReadIntListField(IArchive& archive, const char* name, bool asUnsigned, std::vector<std::int32_t>& out);
void WriteIntListField(OArchive& archive, const char* name, bool asUnsigned, const std::vector<std::int32_t>& values);
} // namespace Detail

template <class T>
class TypedKeySequence final : public KeySequence {
public:
    using Data = KeySequenceData<T>;
    using Key = KeyRecord<T>;

    // Empty, with a key block of its own.
    TypedKeySequence() { m_block = Data::Create(0); }
    // Shares the other's key block.
    TypedKeySequence(const TypedKeySequence& other) : KeySequence(other) { ++Block()->ReferenceCount; }
    // Gives up this sequence's block and shares the other's.
    TypedKeySequence& operator=(const TypedKeySequence& other)
    {
        if (m_block != other.m_block) {
            ++other.Block()->ReferenceCount;
            Release();
            m_block = other.m_block;
        }
        return *this;
    }
    ~TypedKeySequence() override { Release(); }

    int GetLastFrame() const override { return Block()->Count == 0 ? 0 : Block()->Keys()[Block()->Count - 1].Frame; }
    int GetKeyCount() const override { return Block()->Count; }

    void RemoveKey(int index) override
    {
        CheckIndex(index);
        Detach(0);
        Key* keys = Block()->Keys();
        const int count = Block()->Count;
        std::move(keys + index + 1, keys + count, keys + index);
        std::destroy_at(keys + count - 1);
        --Block()->Count;
    }

    bool FindKey(int frame, int& index) const override
    {
        const int at = Detail::UpperBound(Block()->Keys(), Block()->Count, frame) - 1;
        if (at < 0 || Block()->Keys()[at].Frame != frame)
            return false;
        index = at;
        return true;
    }

    bool FindSegment(int frame, int& index) const override
    {
        if (Block()->Count == 0)
            return false;
        const int at = Detail::UpperBound(Block()->Keys(), Block()->Count, frame) - 1;
        index = at < 0 ? 0 : at;
        return at >= 0;
    }

    int GetKeyFrame(int index) const override
    {
        CheckIndex(index);
        return Block()->Keys()[index].Frame;
    }

    int GetKeyInterpolation(int index) const override
    {
        CheckIndex(index);
        return Block()->Keys()[index].Interpolation;
    }

    void Load(IArchive& archive) override
    {
        std::vector<std::int32_t> frames;
        std::vector<std::int32_t> interpolations;
        std::vector<T> values;
        Detail::ReadIntListField(archive, "Frames", false, frames);
        Detail::ReadIntListField(archive, "Attributes", true, interpolations);
        archive.ExpectFieldName("Keys");
        archive.BeginCollection();
        while (!archive.IsEndOfCollection()) {
            archive.BeginItem();
            values.push_back(PropertyValue<T>::Read(archive));
            archive.EndItem();
        }
        archive.EndCollection();
        archive.EndField();
        if (frames.size() != interpolations.size() || frames.size() != values.size())
            Detail::KeyListsDiffer();
        if (frames.empty())
            return;
        // Room for every key read at once, so that the keys are not moved once per key.
        Detach(static_cast<std::int32_t>(frames.size()));
        for (std::size_t j = 0; j < frames.size(); ++j)
            SetKey(frames[j], values[j], interpolations[j]);
    }

    void Save(OArchive& archive) const override
    {
        const Key* keys = Block()->Keys();
        const int count = Block()->Count;
        std::vector<std::int32_t> frames(static_cast<std::size_t>(count));
        std::vector<std::int32_t> interpolations(static_cast<std::size_t>(count));
        for (int j = 0; j < count; ++j) {
            frames[static_cast<std::size_t>(j)] = keys[j].Frame;
            interpolations[static_cast<std::size_t>(j)] = keys[j].Interpolation;
        }
        Detail::WriteIntListField(archive, "Frames", false, frames);
        Detail::WriteIntListField(archive, "Attributes", true, interpolations);
        archive.BeginField("Keys");
        archive.BeginCollection(false);
        for (int j = 0; j < count; ++j) {
            archive.BeginItem();
            PropertyValue<T>::Write(archive, keys[j].Value);
            archive.EndItem();
        }
        archive.EndCollection();
        archive.EndField();
    }

    // Stores a key; one already on frame takes the new value and interpolation.
    void SetKey(int frame, const T& value, int interpolation)
    {
        Detach(1);
        Key* keys = Block()->Keys();
        const int count = Block()->Count;
        const int at = Detail::UpperBound(keys, count, frame);
        if (at > 0 && keys[at - 1].Frame == frame) {
            keys[at - 1].Interpolation = interpolation;
            keys[at - 1].Value = value;
            return;
        }
        // Detach left room for one more key. The key is built before anything moves, so that
        // a value that fails to copy leaves the sequence as it was.
        Key added{frame, interpolation, value};
        ::new (static_cast<void*>(keys + count)) Key(std::move(at == count ? added : keys[count - 1]));
        ++Block()->Count;
        if (at < count) {
            std::move_backward(keys + at, keys + count - 1, keys + count);
            keys[at] = std::move(added);
        }
    }
    void SetKey(int frame, const T& value, KeyInterpolation interpolation)
    {
        SetKey(frame, value, static_cast<int>(interpolation));
    }

    // The track's value at fractional frame t. False, with out untouched, without keys or in a
    // segment whose interpolation is none of the four modes. Before the first key the first
    // key's value holds, from the last key on the last key's.
    bool GetValue(float t, T& out) const
    {
        const Data& data = *Block();
        const Key* keys = data.Keys();
        const int n = data.Count;
        if (n == 0)
            return false;
        const int i = Detail::UpperBound(keys, n, Detail::FrameOfTime(t)) - 1;
        if (i < 0) {
            out = keys[0].Value;
            return true;
        }
        if (i == n - 1) {
            out = keys[i].Value;
            return true;
        }
        const KeyInterpolation mode = static_cast<KeyInterpolation>(keys[i].Interpolation);
        if (mode == KeyInterpolation::Hold) {
            out = keys[i].Value;
            return true;
        }
        if (mode != KeyInterpolation::Linear && mode != KeyInterpolation::CatmullRomClamped &&
            mode != KeyInterpolation::CatmullRomLoop)
            return false;
        const float span = static_cast<float>(static_cast<std::int64_t>(keys[i + 1].Frame) - keys[i].Frame);
        const float u = (t - static_cast<float>(keys[i].Frame)) / span;
        if (mode == KeyInterpolation::Linear) {
            out = KeyBlend<T>::Linear(keys[i].Value, keys[i + 1].Value, u);
            return true;
        }
        int before = i - 1;
        int after = i + 2;
        if (mode == KeyInterpolation::CatmullRomClamped) {
            if (i == 0)
                before = 0;
            if (after == n)
                after = n - 1;
        } else {
            if (i == 0)
                before = n - 2;
            if (after == n)
                after = 1;
        }
        out = KeyBlend<T>::Spline(u, keys[before].Value, keys[i].Value, keys[i + 1].Value, keys[after].Value);
        return true;
    }

    T GetKeyValue(int index) const
    {
        CheckIndex(index);
        return Block()->Keys()[index].Value;
    }

    // The key block, to tell whether two sequences share one.
    const Data* GetData() const { return Block(); }
    int GetReferenceCount() const { return Block()->ReferenceCount; }

private:
    void CheckIndex(int index) const
    {
        if (index < 0 || index >= GetKeyCount())
            Detail::KeyIndexOutOfRange();
    }

    // Before a change that adds up to extra keys: a block shared with other sequences is left to
    // them and this one works on its own copy; a block of its own grows when it lacks the room.
    void Detach(std::int32_t extra)
    {
        Data* data = Block();
        const std::int32_t needed = data->Count + extra;
        if (data->ReferenceCount > 1) {
            m_block = Data::CopyOf(*data, needed);
            --data->ReferenceCount;
            return;
        }
        if (needed <= data->Capacity)
            return;
        Data* grown = Data::Create(std::max(needed, data->Capacity * 2));
        std::uninitialized_move_n(data->Keys(), data->Count, grown->Keys());
        grown->Count = data->Count;
        Data::Destroy(data);
        m_block = grown;
    }

    void Release()
    {
        if (--Block()->ReferenceCount == 0)
            Data::Destroy(Block());
    }

    Data* Block() const { return static_cast<Data*>(m_block); }
};

// The sixteen value types of animable properties are instantiated once, in KeySequence.cpp.
extern template class TypedKeySequence<float>;
extern template class TypedKeySequence<int>;
extern template class TypedKeySequence<unsigned int>;
extern template class TypedKeySequence<bool>;
extern template class TypedKeySequence<std::string>;
extern template class TypedKeySequence<Color>;
extern template class TypedKeySequence<Vector2>;
extern template class TypedKeySequence<RandomPair>;
extern template class TypedKeySequence<BlendMode>;
extern template class TypedKeySequence<MovieAction>;
extern template class TypedKeySequence<EmitterShape>;
extern template class TypedKeySequence<EmissionType>;
extern template class TypedKeySequence<AudioAction>;
extern template class TypedKeySequence<SoundGroupType>;
extern template class TypedKeySequence<HorizontalAlignment>;
extern template class TypedKeySequence<VerticalAlignment>;

} // namespace Vell
