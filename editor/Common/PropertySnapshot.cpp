/*
 * Keeps and puts back an object's state for undo and redo. A layer edited through "Tile layer
 * size" keeps its tile rectangle and its grid, written out as bytes. Any other object keeps each
 * writable property, each in its own archive of one object and one field. Restore rebuilds the
 * grid, or reads back only the properties whose words differ from a fresh snapshot.
 */
#include "PropertySnapshot.h"

#include "Layer.h"
#include "TileGrid.h"

#include "BinaryArchive.h"
#include "ClassInfo.h"
#include "MemoryStream.h"
#include "Object.h"
#include "PropertyInfo.h"

PropertySnapshot::PropertySnapshot(const Vell::Object& object, const std::string& label)
    : m_className(object.GetClassInfo()->GetName())
{
    if (const auto* layer = Vell::DynamicCast<Layer>(&object)) {
        // Other layer rows leave m_hasTiles false and m_properties empty, so Restore does nothing
        // for them.
        if (label != "Tile layer size")
            return;
        m_hasTiles = true;
        m_tileRect = layer->GetTileRect();
        if (const TileGrid* grid = layer->GetTileGrid()) {
            Vell::MemoryStream stream;
            grid->Write(stream);
            // A layer without a grid leaves m_tileGrid empty, and Restore then only sets the
            // rectangle.
            m_tileGrid.assign(reinterpret_cast<const char*>(stream.GetData()), static_cast<std::size_t>(stream.GetSize()));
        }
        return;
    }
    for (const Vell::PropertyInfo* info : object.GetClassInfo()->GetProperties(true)) {
        if (info->IsReadOnly() || info->IsLoadOnly())
            continue;
        Vell::OBinaryArchive archive;
        archive.BeginObject(m_className);
        archive.BeginField(info->GetName());
        info->Write(object, archive);
        archive.EndField();
        archive.EndObject();
        m_properties.push_back({info, archive.GetWords()});
    }
}

void PropertySnapshot::Restore(Vell::Object& object) const
{
    if (m_hasTiles) {
        auto* layer = Vell::DynamicCast<Layer>(&object);
        if (!layer)
            return;
        if (m_tileGrid.empty()) {
            layer->SetTileRect(m_tileRect);
        } else {
            Vell::MemoryStream stream(m_tileGrid.data(), static_cast<int>(m_tileGrid.size()), 0);
            layer->ReadTileGrid(stream, "undo");
        }
        return;
    }
    if (m_properties.empty())
        return;
    // Comparing against the current words skips setters whose value is unchanged.
    const PropertySnapshot now(object, std::string());
    for (std::size_t i = 0; i < m_properties.size() && i < now.m_properties.size(); ++i) {
        const Property& property = m_properties[i];
        if (property.words == now.m_properties[i].words)
            continue;
        // Each word is four bytes.
        Vell::MemoryStream stream(property.words.data(), static_cast<int>(property.words.size() * 4), 0);
        Vell::IBinaryArchive archive(stream, "undo");
        archive.BeginObject();
        archive.ReadFieldName();
        property.info->Read(object, archive);
        archive.EndField();
        archive.EndObject();
    }
}
