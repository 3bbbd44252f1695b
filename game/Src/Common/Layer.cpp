/*
 * Builds a layer's four children and keeps direct pointers to them. Save and Load turn the layer
 * into a text block of optional keys, followed by the tile grid's text when there is a grid. The
 * tile grid is owned here, and the tile renderer is pointed at it; that pointer is always changed
 * before the grid it names is dropped. Each frame, PrepareView maps the world view into the layer
 * through the parallax plane, then sets the debris window, Bounds and the tile view, and culls the
 * level graphics. EnsureOneMainLayer repairs a level's set of layers.
 */
#include "Layer.h"

#include "Debris.h"
#include "Diagnostics.h"
#include "GameConfig.h"
#include "GameUtils.h"
#include "Graphic.h"
#include "MemoryStream.h"
#include "PropertyInfo.h"
#include "Scene.h"
#include "Strings.h"
#include "TextArchive.h"
#include "TileGrid.h"
#include "TileRenderer.h"

#include <cmath>
#include <optional>

VELL_REGISTER_CLASS(Layer)

namespace {

constexpr const char* kSourceFile = "Layer";
constexpr int kClassMismatchLine = 140;
constexpr int kBlockErrorLine = 150;

constexpr float kDefaultTileSize = 256.0f;
constexpr float kMinimumGlobalScale = 0.1f;
constexpr Vell::Color kWhite{0xFFFFFFFFu};

// Names only the line when no source is given, as happens when Clone reads its own text.
std::string Where(Vell::Lexer& lexer, const std::string& sourceName)
{
    return sourceName.empty() ? Vell::Sprintf("line %d", lexer.GetLineNumber())
                              : Vell::Sprintf("line %d of %s", lexer.GetLineNumber(), sourceName.c_str());
}

// A read error of the block at the lexer's line, naming the file.
[[noreturn]] void BlockError(Vell::Lexer& lexer, const std::string& sourceName, const std::string& what)
{
    Vell::Panic(kSourceFile, kBlockErrorLine, what + " at " + Where(lexer, sourceName));
}

// BlockError does not return, so a value that is infinite or not a number never reaches the layer.
float ReadFiniteFloat(Vell::ITextArchive& archive, const std::string& key, const std::string& sourceName)
{
    const float value = archive.ReadFloat();
    if (!std::isfinite(value))
        BlockError(archive.GetLexer(), sourceName, "Number out of range for \"" + key + "\" in the layer block");
    return value;
}

Vell::Vector2 ReadFinitePair(Vell::ITextArchive& archive, const std::string& key, const std::string& sourceName)
{
    const Vell::Vector2 value = Vell::ReadVector2(archive);
    if (!std::isfinite(value.X) || !std::isfinite(value.Y))
        BlockError(archive.GetLexer(), sourceName, "Number out of range for \"" + key + "\" in the layer block");
    return value;
}

// Each optional key is written between BeginField and EndField, with only its value supplied by
// the caller.
template <typename Write>
void WriteField(Vell::OTextArchive& archive, const char* key, Write write)
{
    archive.BeginField(key);
    write();
    archive.EndField();
}

// The debris ranges of the block: the key, the debris property and the value left unwritten.
struct DebrisRangeKey {
    const char* key;
    Range (Debris::*get)() const;
    void (Debris::*set)(Range);
    Range unwritten;
};
const DebrisRangeKey kDebrisRanges[] = {
    {"DebrisSpeed", &Debris::GetSpeed, &Debris::SetSpeed, {0.2f, 0.2f}},
    {"DebrisScale", &Debris::GetScale, &Debris::SetScale, {1.0f, 1.0f}},
    {"DebrisSpin", &Debris::GetSpin, &Debris::SetSpin, {0.0f, 0.0f}},
    {"DebrisAlpha", &Debris::GetAlpha, &Debris::SetAlpha, {1.0f, 1.0f}},
};

// Returns null for any key not in the table, so Load goes on to its remaining branches.
const DebrisRangeKey* FindDebrisRange(const std::string& key)
{
    for (const DebrisRangeKey& range : kDebrisRanges)
        if (key == range.key)
            return &range;
    return nullptr;
}

} // namespace

Layer::Layer()
{
    // The raw pointers are taken before release(), because release() empties each unique_ptr. The
    // order of the Add calls fixes the children's order.
    auto debris = std::make_unique<Debris>();
    debris->SetName("Debris");
    debris->SetTexturePath(kDefaultDebrisImage);
    auto levelGraphics = std::make_unique<Vell::Scene>();
    levelGraphics->SetName("LevelGraphics");
    auto gameObjects = std::make_unique<Vell::Scene>();
    gameObjects->SetName("GameObjects");
    auto tileRenderer = std::make_unique<TileRenderer>();
    tileRenderer->SetName("TileRenderer");
    tileRenderer->SetCellSize(kDefaultTileSize);

    m_debris = debris.get();
    m_levelGraphics = levelGraphics.get();
    m_gameObjects = gameObjects.get();
    m_tileRenderer = tileRenderer.get();
    GetChildren().Add(debris.release());
    GetChildren().Add(levelGraphics.release());
    GetChildren().Add(gameObjects.release());
    GetChildren().Add(tileRenderer.release());
}

Layer::~Layer()
{
    // The renderer's pointer is cleared before the grid is destroyed.
    RemoveTileGrid();
}

void Layer::UpdateStep(int milliseconds)
{
    // The list is cleared before the base update, so after it only circles reported during this
    // update remain.
    m_occlusionCircles.clear();
    CustomProjection::UpdateStep(milliseconds);
}

void Layer::AddOcclusionCircle(OcclusionCircle* circle)
{
    m_occlusionCircles.push_back(circle);
}

// The game objects scene is not tinted here; SetObjectsColor does that.
void Layer::SetColor(Vell::Color color)
{
    m_color = color;
    m_levelGraphics->SetColor(color);
    m_tileRenderer->SetColor(color);
    m_debris->SetColor(color);
}

void Layer::SetObjectsColor(Vell::Color color)
{
    m_objectsColor = color;
    m_gameObjects->SetColor(color);
}

void Layer::Save(Vell::Stream& stream)
{
    Vell::OTextArchive archive(stream, Vell::OTextArchive::CrLf);
    archive.BeginObject(GetClassInfo()->GetName());
    // A field is written only when it differs from a new layer's value, so a new unnamed layer
    // saves an empty block.
    if (!GetName().empty())
        WriteField(archive, "Name", [&] { archive.WriteString(GetName()); });
    if (Main)
        WriteField(archive, "Main", [&] { archive.WriteBool(true); });
    if (Locked)
        WriteField(archive, "Locked", [&] { archive.WriteBool(true); });
    if (SpeedFactor != 1.0f)
        WriteField(archive, "SpeedFactor", [&] { archive.WriteFloat(SpeedFactor); });
    if (GlobalScale != 1.0f)
        WriteField(archive, "GlobalScale", [&] { archive.WriteFloat(GlobalScale); });
    // An offset within 0.001 on both axes counts as zero. For example, (0.0004, -0.0002) is not
    // written, and a reload keeps the layer's existing offset.
    if (!(std::fabs(Offset.X) < 0.001f && std::fabs(Offset.Y) < 0.001f))
        WriteField(archive, "Offset", [&] { Vell::WriteVector2(archive, Offset.X, Offset.Y); });
    if (m_color != kWhite)
        WriteField(archive, "Color", [&] { archive.WriteHex(m_color.Value); });
    if (m_objectsColor != kWhite)
        WriteField(archive, "ObjectsColor", [&] { archive.WriteHex(m_objectsColor.Value); });
    if (m_tileGrid)
        WriteField(archive, "HasTileLayer", [&] { archive.WriteBool(true); });
    if (m_debris->GetCount() != 0)
        WriteField(archive, "DebrisCount", [&] { archive.WriteInt(m_debris->GetCount()); });
    for (const DebrisRangeKey& key : kDebrisRanges) {
        const Range range = (m_debris->*key.get)();
        if (range != key.unwritten)
            WriteField(archive, key.key, [&] { Vell::WriteVector2(archive, range.Min, range.Max); });
    }
    const std::string& image = m_debris->GetTexturePath();
    // With a count of 0 and the default image, nothing is written. With a count of 0 and another
    // image, the image is written. An empty image is never written.
    if ((m_debris->GetCount() > 0 || image != kDefaultDebrisImage) && !image.empty())
        WriteField(archive, "DebrisImage", [&] { archive.WriteString(image); });
    archive.EndObject();
    // The grid's text follows the closing of the block, which is where Load looks for it.
    if (m_tileGrid)
        m_tileGrid->Write(stream);
}

void Layer::Load(Vell::Stream& stream, const std::string& sourceName)
{
    Vell::ITextArchive archive(stream, sourceName);
    Vell::Lexer& lexer = archive.GetLexer();
    if (archive.BeginObject() != GetClassInfo()->GetName())
        Vell::AssertFailed(kSourceFile, kClassMismatchLine, "Layer class name mismatch");
    // The grid is read only after the whole block, since its text follows the block.
    bool hasTileLayer = false;
    // The plane is taken once the whole block is read: a main layer's plane is the level's own
    // wherever "Main" stands. Taken from a block that names it before "Main", it would open a
    // main layer that moves at its own speed, and the next save, which writes "Main" first,
    // would lose it.
    std::optional<float> speedFactor;
    std::optional<float> globalScale;
    std::optional<Vell::Vector2> offset;
    for (;;) {
        // The end of the data inside the block is an error of its own, not a key to look for.
        if (lexer.SkipWhitespace())
            BlockError(lexer, sourceName, "The layer block ends without its \"}\"");
        if (archive.IsEndOfObject())
            break;
        const std::string key = archive.ReadFieldName();
        if (key == "Name") {
            SetName(archive.ReadString());
        } else if (key == "Main") {
            Main = archive.ReadBool();
        } else if (key == "Locked") {
            Locked = archive.ReadBool();
        } else if (key == "SpeedFactor") {
            speedFactor = ReadFiniteFloat(archive, key, sourceName);
        } else if (key == "GlobalScale") {
            // The value is clamped to at least 0.1, so the division in WorldToLayer never uses 0
            // or a negative scale. For example, 0 or -3 read from a file both become 0.1.
            globalScale = std::max(ReadFiniteFloat(archive, key, sourceName), kMinimumGlobalScale);
        } else if (key == "Offset") {
            offset = ReadFinitePair(archive, key, sourceName);
        } else if (key == "Color") {
            // Applied through SetColor at once, so the level graphics, tiles and debris take the
            // tint.
            SetColor(Vell::Color(archive.ReadHex()));
        } else if (key == "ObjectsColor") {
            SetObjectsColor(Vell::Color(archive.ReadHex()));
        } else if (key == "HasTileLayer") {
            hasTileLayer = archive.ReadBool();
        } else if (key == "DebrisCount") {
            m_debris->SetCount(archive.ReadInt());
        } else if (const DebrisRangeKey* range = FindDebrisRange(key)) {
            // The pair is read as Min then Max, matching the order Save writes.
            const Vell::Vector2 value = ReadFinitePair(archive, key, sourceName);
            (m_debris->*range->set)(Range(value.X, value.Y));
        } else if (key == "DebrisImage") {
            m_debris->SetTexturePath(archive.ReadString());
        } else if (key.empty()) {
            BlockError(lexer, sourceName, "Expected a key in the layer block");
        } else {
            // The value of a key this reader does not know cannot be skipped safely: its form is
            // unknown, and a level that holds one was written by something else.
            BlockError(lexer, sourceName, "Unknown key \"" + key + "\" in the layer block");
        }
    }
    archive.EndObject();
    // For example, a block holding both SpeedFactor 0.5 and Main true leaves SpeedFactor
    // unchanged.
    if (!Main) {
        SpeedFactor = speedFactor.value_or(SpeedFactor);
        GlobalScale = globalScale.value_or(GlobalScale);
        Offset = offset.value_or(Offset);
    }
    if (hasTileLayer) {
        // Whitespace after the block is skipped before the grid text is read from the same stream.
        lexer.SkipWhitespace();
        ReadTileGrid(stream, sourceName);
    }
}

void Layer::ReadFields(Vell::IArchive& archive)
{
    // Every call ends in Panic. A text archive adds the line from its lexer; any other archive
    // names only the source.
    const std::string what = "A \"Layer\" cannot be an object of a scene or of the level graphics";
    if (auto* text = dynamic_cast<Vell::ITextArchive*>(&archive))
        Vell::Panic(kSourceFile, __LINE__, what + " at " + Where(text->GetLexer(), archive.GetSourceName()));
    Vell::Panic(kSourceFile, __LINE__, what + " in " + archive.GetSourceName());
}

std::unique_ptr<Layer> Layer::Clone()
{
    // The copy is made through the layer's own text in memory, with an empty source name. Because
    // Load skips the plane of a main layer, a copy of one keeps the new layer's neutral plane.
    // Main and Locked are cleared after the load. Only the level graphics are copied beyond the
    // text, so the copy has no game objects.
    Vell::MemoryStream text;
    Save(text);
    text.Seek(0, Vell::Stream::Begin);
    auto copy = std::make_unique<Layer>();
    copy->Load(text, std::string());
    copy->Main = false;
    copy->Locked = false;
    copy->m_levelGraphics->CopyFrom(*m_levelGraphics);
    return copy;
}

void Layer::RemoveTileGrid()
{
    m_tileRenderer->SetGrid(nullptr);
    m_tileGrid.reset();
}

void Layer::AdoptTileGrid(std::unique_ptr<TileGrid> grid)
{
    // The renderer is pointed at the new grid and its piece cache is cleared before the layer
    // takes ownership. Any previous grid is destroyed by the move only after the renderer has
    // stopped naming it.
    m_tileRenderer->SetGrid(grid.get());
    m_tileRenderer->ClearPieceCache();
    m_tileGrid = std::move(grid);
}

void Layer::SetTileRect(const Vell::IntAabb2& rect)
{
    // The width is computed in long long so that Right - Left + 1 cannot overflow int. For
    // example, Left = INT_MIN and Right = INT_MAX gives 2^32.
    const long long width = static_cast<long long>(rect.Right) - rect.Left + 1;
    const long long height = static_cast<long long>(rect.Bottom) - rect.Top + 1;
    // A rectangle under 2 x 2 cells, or an inverted one, removes any grid, yet it is still stored
    // below.
    if (width >= 2 && height >= 2) {
        // An unchanged rectangle with a grid already present changes nothing.
        if (m_tileGrid && rect == m_tileRect)
            return;
        if (width * height > TileGrid::MaxCells) {
            Vell::LogWarning(Vell::Sprintf("A tile grid of %lld x %lld cells is larger than a grid may be; the layer "
                                           "keeps its tiles\n",
                                           width, height));
            return;
        }
        auto grid = std::make_unique<TileGrid>(static_cast<int>(width), static_cast<int>(height), 0);
        if (m_tileGrid) {
            // Cells of the overlap keep their layer positions. For example, with an old rectangle
            // of (0,0)-(9,9) and a new one of (5,5)-(14,14), the overlap is (5,5)-(9,9). It is
            // copied from old index (5,5) to new index (0,0).
            const Vell::IntAabb2 common = m_tileRect.Intersect(rect);
            if (!common.IsEmpty())
                grid->CopyBlock(*m_tileGrid, common.Left - m_tileRect.Left, common.Top - m_tileRect.Top,
                                common.GetWidth(), common.GetHeight(), common.Left - rect.Left, common.Top - rect.Top);
        }
        // The scale is the tile size over 256, so a size of 512 gives a scale of 2.
        grid->SetTileScale(GetTileSize() / 256.0f);
        grid->SetCellOffset(Vell::IntVector2(rect.Left, rect.Top));
        AdoptTileGrid(std::move(grid));
    } else if (m_tileGrid) {
        RemoveTileGrid();
    }
    // The rectangle is stored even when the grid was removed, but not when the size was refused
    // above.
    m_tileRect = rect;
}

float Layer::GetTileSize() const
{
    return m_tileRenderer->GetCellSize();
}

void Layer::SetTileSize(float size)
{
    // A grid of tile size 0, infinite or not a number could be saved but never read back.
    if (!std::isfinite(size) || size <= 0.0f || !std::isfinite(256.0f / size))
        return;
    m_tileRenderer->SetCellSize(size);
    if (m_tileGrid)
        m_tileGrid->SetTileScale(size / 256.0f);
}

void Layer::ReadTileGrid(Vell::Stream& stream, const std::string& sourceName)
{
    // The grid is read into a fresh object first. The current grid is dropped only after Read
    // returns.
    auto grid = std::make_unique<TileGrid>(2, 2, 0);
    grid->Read(stream, sourceName);
    RemoveTileGrid();
    m_tileRenderer->SetCellSize(grid->GetTileScale() * 256.0f);
    const Vell::IntVector2 offset = grid->GetCellOffset();
    // The rectangle is rebuilt from the offset and dimensions. For example, offset (-4, 0) with a
    // 24 x 16 grid gives (-4,0)-(19,15).
    m_tileRect = Vell::IntAabb2(offset.X, offset.Y, offset.X + grid->GetWidth() - 1, offset.Y + grid->GetHeight() - 1);
    AdoptTileGrid(std::move(grid));
}

Vell::Vector2 Layer::WorldToLayer(float x, float y) const
{
    // For example, with SpeedFactor 0.5, Offset (100, 0) and GlobalScale 2, x = 1000 maps to (500
    // - 100) / 2 = 200.
    return Vell::Vector2((x * SpeedFactor - Offset.X) / GlobalScale, (y * SpeedFactor - Offset.Y) / GlobalScale);
}

Vell::Vector2 Layer::LayerToWorld(float x, float y) const
{
    // A plane that does not move would put every layer point at infinity.
    const float speed = SpeedFactor == 0.0f ? 1.0f : SpeedFactor;
    // This is the inverse of WorldToLayer. With the same values, 200 maps to (200 * 2 + 100) / 0.5
    // = 1000.
    return Vell::Vector2((x * GlobalScale + Offset.X) / speed, (y * GlobalScale + Offset.Y) / speed);
}

void Layer::PrepareView(float centreX, float centreY, float width, float height, bool zoomWithSpeed)
{
    // ax and ay are the view centre mapped as in WorldToLayer, and g is the reciprocal of
    // GlobalScale. The debris window's half-size comes from the configuration times 256 over
    // GlobalScale, and it ignores the speed factor. For example, a window width of 10 at scale 1
    // gives dx = 1280.
    const float s = SpeedFactor;
    const float g = 1.0f / GlobalScale;
    const float ax = (centreX * s - Offset.X) * g;
    const float ay = (centreY * s - Offset.Y) * g;
    const float dx = g_gameConfig.DebrisWindowWidth * 0.5f * 256.0f * g;
    const float dy = g_gameConfig.DebrisWindowHeight * 0.5f * 256.0f * g;
    m_debris->SetDebrisWindow(Vell::Aabb2(ax - dx, ay - dy, ax + dx, ay + dy));
    float hx = width * 0.5f * g;
    float hy = height * 0.5f * g;
    // For example, a width of 1920 at scale 1 gives hx = 960, and a speed factor of 0.5 turns that
    // into 480.
    if (zoomWithSpeed) {
        hx *= s;
        hy *= s;
    }
    SetBounds(Vell::Aabb2(ax - hx, ay - hy, ax + hx, ay + hy));
    // The renderer takes the new Bounds and is updated with 0 ms, so its visible cells follow this
    // view.
    m_tileRenderer->SetViewRect(GetBounds());
    m_tileRenderer->UpdateStep(0);
    CullGraphics();
}

Layer::CulledGraphic Layer::Describe(Vell::Actor& graphic)
{
    CulledGraphic described;
    described.graphic = &graphic;
    // The size stays (0, 0) for an actor that is not a Graphic.
    graphic.GetLocalTransform(described.placement);
    if (const auto* asGraphic = Vell::DynamicCast<Vell::Graphic>(&graphic))
        described.size = asGraphic->GetSize();
    return described;
}

bool Layer::SameCulled(const CulledGraphic& a, const CulledGraphic& b)
{
    return a.graphic == b.graphic && a.placement == b.placement && a.size == b.size;
}

// The engine keeps one disabled flag (0 or 1) per child. A child that culling hid has its flag
// set and a record here naming it with its placement at that time; its cached bounds stay valid
// while both still match. Any other disabled child - hidden for another reason, moved to another
// index by an insertion or removal, or moved while hidden - is measured again and shown when it
// is in view. Hidden children are neither updated nor drawn, so nothing else changes them.
void Layer::CullGraphics()
{
    Vell::ActorCollection& children = m_levelGraphics->GetChildren();
    const std::uint32_t count = children.GetCount();
    // New entries start with empty bounds and a default record; extra entries are dropped when
    // children go away.
    m_graphicBounds.resize(count, Vell::Aabb2::MakeEmpty());
    m_culled.resize(count);
    const Vell::Aabb2& view = GetBounds();
    for (std::uint32_t i = 0; i < count; ++i) {
        Vell::Actor* child = children.GetAt(i);
        // A child hidden by culling and still matching its record keeps its cached bounds. It is
        // shown again, with its record cleared, once those bounds meet the view.
        if (children.IsItemDisabled(i) && SameCulled(m_culled[i], Describe(*child))) {
            if (m_graphicBounds[i].Intersects(view)) {
                children.SetItemDisabled(i, false);
                m_culled[i] = CulledGraphic();
            }
            continue;
        }
        // Every other child is measured again. A record is kept only while the child is hidden.
        // The default record names no graphic, so it never matches a real child.
        m_graphicBounds[i] = GetActorWorldBounds(*child);
        const bool visible = m_graphicBounds[i].Intersects(view);
        children.SetItemDisabled(i, !visible);
        m_culled[i] = visible ? CulledGraphic() : Describe(*child);
    }
}

Layer* EnsureOneMainLayer(const std::vector<Layer*>& layers)
{
    Layer* main = nullptr;
    // The first main layer found stays main; each later one is cleared and logged.
    for (Layer* layer : layers) {
        if (!layer->Main)
            continue;
        if (!main) {
            main = layer;
            continue;
        }
        layer->Main = false;
        Vell::LogWarning(Vell::Sprintf("Layer \"%s\" is a second main layer; \"%s\" stays the main layer\n",
                                       layer->GetName().c_str(), main->GetName().c_str()));
    }
    // An existing main layer is returned without a warning, and an empty list returns null.
    if (main || layers.empty())
        return main;
    for (Layer* layer : layers) {
        // The values are compared exactly, so a speed of 0.9999 does not count as neutral.
        if (layer->SpeedFactor == 1.0f && layer->GlobalScale == 1.0f && layer->Offset == Vell::Vector2(0.0f, 0.0f)) {
            main = layer;
            break;
        }
    }
    if (!main) {
        // If no layer has the neutral plane, the first layer is given it.
        main = layers.front();
        main->SpeedFactor = 1.0f;
        main->GlobalScale = 1.0f;
        main->Offset = Vell::Vector2(0.0f, 0.0f);
    }
    main->Main = true;
    Vell::LogWarning(Vell::Sprintf("The level has no main layer; \"%s\" becomes the main layer\n", main->GetName().c_str()));
    return main;
}
