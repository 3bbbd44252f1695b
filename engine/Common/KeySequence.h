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
// plain: key sequences belong to the main thread.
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

#include <cstdint>
#include <string>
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
    KeySequence() = default;
    KeySequence(const KeySequence&) = default;
    KeySequence& operator=(const KeySequence&) = default;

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
};

// The shared key block of a TypedKeySequence<T>; the three arrays always have one entry per key.
template <class T>
struct KeySequenceData {
    std::int32_t ReferenceCount = 1;
    std::vector<std::int32_t> Frames;
    std::vector<std::int32_t> Interpolations;
    std::vector<T> Values;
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
int FrameOfTime(float t);
// The first position whose frame is not less than frame.
std::size_t LowerBound(const std::vector<std::int32_t>& frames, std::int32_t frame);
// Reads or writes one single-line list field of ints ("Frames") or unsigned ints ("Attributes").
void ReadIntListField(IArchive& archive, const char* name, bool asUnsigned, std::vector<std::int32_t>& out);
void WriteIntListField(OArchive& archive, const char* name, bool asUnsigned, const std::vector<std::int32_t>& values);
} // namespace Detail

template <class T>
class TypedKeySequence final : public KeySequence {
public:
    using Data = KeySequenceData<T>;

    // Empty, with a key block of its own.
    TypedKeySequence() : m_data(new Data) {}
    // Shares the other's key block.
    TypedKeySequence(const TypedKeySequence& other) : KeySequence(other), m_data(other.m_data)
    {
        ++m_data->ReferenceCount;
    }
    // Gives up this sequence's block and shares the other's.
    TypedKeySequence& operator=(const TypedKeySequence& other)
    {
        if (m_data != other.m_data) {
            ++other.m_data->ReferenceCount;
            Release();
            m_data = other.m_data;
        }
        return *this;
    }
    ~TypedKeySequence() override { Release(); }

    int GetLastFrame() const override { return m_data->Frames.empty() ? 0 : m_data->Frames.back(); }
    int GetKeyCount() const override { return static_cast<int>(m_data->Frames.size()); }

    void RemoveKey(int index) override
    {
        CheckIndex(index);
        Detach();
        m_data->Frames.erase(m_data->Frames.begin() + index);
        m_data->Interpolations.erase(m_data->Interpolations.begin() + index);
        m_data->Values.erase(m_data->Values.begin() + index);
    }

    bool FindKey(int frame, int& index) const override
    {
        const std::size_t at = Detail::LowerBound(m_data->Frames, frame);
        if (at == m_data->Frames.size() || m_data->Frames[at] != frame)
            return false;
        index = static_cast<int>(at);
        return true;
    }

    bool FindSegment(int frame, int& index) const override
    {
        const std::vector<std::int32_t>& frames = m_data->Frames;
        const std::size_t at = Detail::LowerBound(frames, frame);
        if (at == frames.size()) {
            if (frames.empty())
                return false;
            index = static_cast<int>(frames.size() - 1);
            return true;
        }
        if (frames[at] == frame) {
            index = static_cast<int>(at);
            return true;
        }
        index = at == 0 ? 0 : static_cast<int>(at - 1);
        return at != 0;
    }

    int GetKeyFrame(int index) const override
    {
        CheckIndex(index);
        return m_data->Frames[index];
    }

    int GetKeyInterpolation(int index) const override
    {
        CheckIndex(index);
        return m_data->Interpolations[index];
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
        for (std::size_t j = 0; j < frames.size(); ++j)
            SetKey(frames[j], values[j], interpolations[j]);
    }

    void Save(OArchive& archive) const override
    {
        Detail::WriteIntListField(archive, "Frames", false, m_data->Frames);
        Detail::WriteIntListField(archive, "Attributes", true, m_data->Interpolations);
        archive.BeginField("Keys");
        archive.BeginCollection(false);
        for (const T& value : m_data->Values) {
            archive.BeginItem();
            PropertyValue<T>::Write(archive, value);
            archive.EndItem();
        }
        archive.EndCollection();
        archive.EndField();
    }

    // Stores a key; one already on frame takes the new value and interpolation.
    void SetKey(int frame, const T& value, int interpolation)
    {
        Detach();
        Data& data = *m_data;
        const std::size_t at = Detail::LowerBound(data.Frames, frame);
        if (at < data.Frames.size() && data.Frames[at] == frame) {
            data.Interpolations[at] = interpolation;
            data.Values[at] = value;
            return;
        }
        data.Frames.insert(data.Frames.begin() + static_cast<std::ptrdiff_t>(at), frame);
        data.Interpolations.insert(data.Interpolations.begin() + static_cast<std::ptrdiff_t>(at), interpolation);
        data.Values.insert(data.Values.begin() + static_cast<std::ptrdiff_t>(at), value);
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
        const Data& data = *m_data;
        int i = 0;
        if (!FindSegment(Detail::FrameOfTime(t), i)) {
            if (data.Values.empty())
                return false;
            out = data.Values[0];
            return true;
        }
        const int n = static_cast<int>(data.Values.size());
        if (i == n - 1) {
            out = data.Values[i];
            return true;
        }
        const KeyInterpolation mode = static_cast<KeyInterpolation>(data.Interpolations[i]);
        if (mode == KeyInterpolation::Hold) {
            out = data.Values[i];
            return true;
        }
        if (mode != KeyInterpolation::Linear && mode != KeyInterpolation::CatmullRomClamped &&
            mode != KeyInterpolation::CatmullRomLoop)
            return false;
        const float span = static_cast<float>(static_cast<std::int64_t>(data.Frames[i + 1]) - data.Frames[i]);
        const float u = (t - static_cast<float>(data.Frames[i])) / span;
        if (mode == KeyInterpolation::Linear) {
            out = KeyBlend<T>::Linear(data.Values[i], data.Values[i + 1], u);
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
        out = KeyBlend<T>::Spline(u, data.Values[before], data.Values[i], data.Values[i + 1], data.Values[after]);
        return true;
    }

    T GetKeyValue(int index) const
    {
        CheckIndex(index);
        return m_data->Values[index];
    }

    // The key block, to tell whether two sequences share one.
    const Data* GetData() const { return m_data; }
    int GetReferenceCount() const { return m_data->ReferenceCount; }

private:
    void CheckIndex(int index) const
    {
        if (index < 0 || index >= GetKeyCount())
            Detail::KeyIndexOutOfRange();
    }

    // Before a change: a block shared with other sequences is left to them and this one works
    // on its own copy.
    void Detach()
    {
        if (m_data->ReferenceCount <= 1)
            return;
        Data* copy = new Data{1, m_data->Frames, m_data->Interpolations, m_data->Values};
        --m_data->ReferenceCount;
        m_data = copy;
    }

    void Release()
    {
        if (--m_data->ReferenceCount == 0)
            delete m_data;
    }

    Data* m_data;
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
