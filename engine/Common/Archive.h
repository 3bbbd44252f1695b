// Vell::IArchive and Vell::OArchive: the media through which reflected objects read and write
// themselves.
//
// They speak in objects, collections, items, named fields and typed values and know nothing of
// classes. A writer follows one discipline: BeginObject, then fields (BeginField, exactly one
// value, EndField), then EndObject; a collection value is BeginCollection, items (BeginItem, one
// object or typed value, EndItem), EndCollection. A reader calls the matching operations in the
// same order, testing IsEndOfObject before each field and IsEndOfCollection before each item.
//
// Implementations: the text form (TextArchive.h) and the word form (BinaryArchive.h).
#pragma once

#include <cstdint>
#include <string>

namespace Vell {

class IArchive {
public:
    IArchive() = default;
    IArchive(const IArchive&) = delete;
    IArchive& operator=(const IArchive&) = delete;
    virtual ~IArchive();

    // The class name of the next object, not consumed.
    virtual std::string PeekClassName() = 0;
    // The next field name, not consumed.
    virtual std::string PeekFieldName() = 0;
    // Consumes the start of the next object; returns its class name.
    virtual std::string BeginObject() = 0;
    virtual void EndObject() = 0;
    virtual void BeginCollection() = 0;
    virtual void EndCollection() = 0;
    virtual void BeginItem() = 0;
    virtual void EndItem() = 0;
    virtual bool IsEndOfObject() = 0;
    virtual bool IsEndOfCollection() = 0;
    virtual std::string ReadFieldName() = 0;
    virtual void EndField() = 0;
    virtual float ReadFloat() = 0;
    virtual std::int32_t ReadInt() = 0;
    virtual std::uint32_t ReadUInt() = 0;
    virtual std::uint32_t ReadHex() = 0;
    virtual bool ReadBool() = 0;
    virtual std::string ReadString() = 0;
    // The name given when the archive was made (a file path, or a caller's label).
    virtual std::string GetSourceName() = 0;

    // Reads a field name where a fixed field order is part of a format; any other name is the
    // panic "Unexpected field name: " followed by the name read.
    void ExpectFieldName(const std::string& expected);

    // How deeply objects and collections may nest in data being read: far beyond any real
    // scene, and shallow enough for the readers, which recurse once per level, to keep to their
    // stack. Deeper data is a fatal read error of the archive.
    static constexpr int kMaxNesting = 1000;

protected:
    // Counts an object or collection opened; false once the levels go beyond kMaxNesting.
    bool EnterLevel() { return ++m_depth <= kMaxNesting; }
    void LeaveLevel()
    {
        if (m_depth > 0)
            --m_depth;
    }

private:
    int m_depth = 0;
};

class OArchive {
public:
    OArchive() = default;
    OArchive(const OArchive&) = delete;
    OArchive& operator=(const OArchive&) = delete;
    virtual ~OArchive();

    virtual void BeginObject(const std::string& className) = 0;
    virtual void EndObject() = 0;
    // multiLine: one item per line (the text form); the word form ignores it.
    virtual void BeginCollection(bool multiLine) = 0;
    virtual void EndCollection() = 0;
    virtual void BeginItem() = 0;
    virtual void EndItem() = 0;
    virtual void BeginField(const std::string& fieldName) = 0;
    virtual void EndField() = 0;
    virtual void WriteFloat(float value) = 0;
    virtual void WriteInt(std::int32_t value) = 0;
    virtual void WriteUInt(std::uint32_t value) = 0;
    virtual void WriteHex(std::uint32_t value) = 0;
    virtual void WriteBool(bool value) = 0;
    virtual void WriteString(const std::string& value) = 0;
};

} // namespace Vell
