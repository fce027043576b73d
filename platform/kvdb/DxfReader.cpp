/*
 * Reads a drawing in DXF form, text or binary, into a KvDbDatabase. read() takes one record at a
 * time into m_rec, with the opening group of the next record waiting in m_ahead, and hands it to
 * the reader of its section. fillObject sends a record's groups through the shared handlers, then
 * to the kindGroup of its type, and ends with post. Handles and block names may point forward, so
 * they are queued as fixups that finish() resolves after the last section. The first failure stays
 * in m_status and ends the reading.
 */
#include "kvdb/DxfReader.h"

#include "kvdb/DxfText.h"
#include "kvdb/KvDbInternal.h"
#include "kvdb/KvDbDatabase.h"
#include "kvdb/KvDbDictionary.h"
#include "kvdb/KvDbEntities.h"
#include "kvdb/KvDbMaterial.h"
#include "kvdb/KvDbSymbolTable.h"
#include "kvdb/KvResBuf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <sys/stat.h>
#include <unordered_set>

// The reader works in the file's own vocabulary: section, table and record
// names, subclass markers, header variables and reserved dictionary keys are
// matched here as they stand in files, and nowhere else in the library.

struct DxfReader::Cursor {
    // A position in the groups of one record. Handlers take it by reference and leave i on the
    // last group they used, because the loop that called them steps on with its own ++i. A handler
    // that left i one further would make that loop skip a group. n can be set below the record's
    // end to confine a handler to a part of it.
    const DxfGroup* g;
    std::size_t n;
    std::size_t i;
    const DxfGroup& cur() const { return g[i]; }
    int nextCode() const { return i + 1 < n ? g[i + 1].code : -9999; }
};

namespace {

// No real drawing comes near this: a record of more groups is refused, so
// that one hostile record cannot make the reader hold more than a few
// hundred megabytes of groups.
constexpr std::size_t kMaxRecordGroups = 8'000'000;

// The result is a view into the same bytes, so it lasts as long as the scanned data and costs no
// copy. A carriage return is dropped at the end only, where a line break of two characters leaves
// one: "  LINE\r" becomes "LINE".
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The match is exact, so the name must come trimmed. A name outside the table gives kDHL_Unknown
// and does not stop the reading.
KvDb::KvDbDwgVersion versionOf(std::string_view name)
{
    struct V { const char* name; KvDb::KvDbDwgVersion v; } table[] = {
        {"AC1006", KvDb::kDHL_1006}, {"AC1009", KvDb::kDHL_1009}, {"AC1012", KvDb::kDHL_1012},
        {"AC1014", KvDb::kDHL_1014}, {"AC1015", KvDb::kDHL_1015}, {"AC1018", KvDb::kDHL_1018},
        {"AC1021", KvDb::kDHL_1021}, {"AC1024", KvDb::kDHL_1024}, {"AC1027", KvDb::kDHL_1027},
        {"AC1032", KvDb::kDHL_1032},
    };
    for (auto& e : table)
        if (name == e.name)
            return e.v;
    return KvDb::kDHL_Unknown;
}

// Two digits make one byte: "1F0A" gives 0x1F and 0x0A. An odd number of digits or a character
// that is no digit sets ok to false, and the bytes before that character are still returned, so
// the caller must test ok before using them. Empty text gives no bytes and leaves ok true.
std::vector<unsigned char> hexBytes(std::string_view hex, bool& ok)
{
    std::vector<unsigned char> out;
    hex = trimmed(hex);
    ok = hex.size() % 2 == 0;
    out.reserve(hex.size() / 2);
    auto val = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; ok && i + 1 < hex.size(); i += 2) {
        int a = val(hex[i]), b = val(hex[i + 1]);
        if (a < 0 || b < 0)
            ok = false;
        else
            out.push_back(static_cast<unsigned char>(a << 4 | b));
    }
    return out;
}

} // namespace

DxfReader::DxfReader(KvDbDatabase& db, const char* data, std::size_t size, bool mapped)
    : m_db(db), m_scan(data, size, mapped)
{
    // The buffer starts at 256 groups and is reused by each record; readRecord enlarges it when a
    // record needs more. Growing moves the groups, so a Cursor into it is good for the current
    // record only and must be made again after the next readRecord().
    m_rec.resize(256);
}

DxfReader::~DxfReader() = default;

// The scanner counts lines in a text file and bytes in a binary one, and both numbers travel in
// the same field. Messages therefore go through here instead of writing "line" themselves.
std::string DxfReader::where(std::uint32_t line) const
{
    return m_scan.isBinary() ? "byte offset " + std::to_string(line) : "line " + std::to_string(line);
}

// Keeps the first error and ignores the later ones, so a caller that fails again on its way out
// cannot hide the cause. It returns false in each case, which lets callers write "return
// fail(...)" from a bool function.
bool DxfReader::fail(Kv::ErrorStatus status, std::uint32_t line, std::string text)
{
    if (m_status == Kv::eOk) {
        m_status = status;
        m_message = where(line) + ": " + text;
    }
    return false;
}

// Hands the object to the database and returns its address. The list holds smart pointers, so the
// object itself does not move when the list grows; the fixups, which keep addresses of members
// inside objects, depend on that.
template <class T> T* DxfReader::adopt(std::unique_ptr<T> obj)
{
    T* raw = obj.get();
    raw->m_database = &m_db;
    m_db.m_objects.push_back(std::move(obj));
    return raw;
}

// A record is a group 0 with the groups after it, up to the next group 0. The result false means
// either the end of the data or an error, and callers tell the two apart by m_status. A successful
// call replaces the type, line and groups of the record before.
bool DxfReader::readRecord()
{
    if (m_status != Kv::eOk)
        return false;
    // Between records m_ahead holds the group 0 that ended the last one. It is empty at the first
    // call, and again after the data has run out inside a record.
    if (!m_haveAhead) {
        if (!m_scan.next(m_ahead)) {
            m_end = true;
            // Before the first SECTION a scanning error means that the data is no drawing at all;
            // after it, that the drawing is damaged. The two cases get different status codes here
            // and in the test of group 0 below.
            if (m_scan.failed())
                fail(m_sawSection ? Kv::eDxfSyntaxError : Kv::eNotADrawingFile, m_scan.errorLine(), m_scan.error());
            return false;
        }
        m_haveAhead = true;
    }
    while (m_ahead.code == 999) { // comments carry nothing
        if (!m_scan.next(m_ahead)) {
            m_haveAhead = false;
            m_end = true;
            if (m_scan.failed())
                fail(Kv::eDxfSyntaxError, m_scan.errorLine(), m_scan.error());
            return false;
        }
    }
    if (m_ahead.code != 0)
        return fail(m_sawSection ? Kv::eDxfSyntaxError : Kv::eNotADrawingFile, m_ahead.line,
                    "expected group code 0 to start a record, found " + std::to_string(m_ahead.code));
    // The type is a view into the scanned data, so it can be compared and kept without a copy
    // while the record is handled. m_recStart remembers where the record begins, for
    // resetRecordState to release the bytes before it.
    m_recType = trimmed(m_ahead.text);
    m_recLine = m_ahead.line;
    m_recStart = m_ahead.text.data();
    m_lastLine = m_recLine;
    m_haveAhead = false;
    m_recSize = 0;
    if (m_recType == "EOF")
        return true; // whatever follows the end of the file is not read
    // The groups are scanned straight into the record's slots; a comment's
    // slot is taken again by the next group.
    std::size_t n = 0;
    std::size_t slots = m_rec.size();
    DxfGroup* rec = m_rec.data();
    std::uint32_t lastLine = m_recLine;
    for (;;) {
        // The loop comes back here with n equal to slots when a run filled the buffer without
        // meeting the next record. The buffer is then enlarged and the scan goes on behind the
        // groups already read.
        if (n == slots) {
            // One slot beyond the limit takes the group that may end the record.
            if (n > kMaxRecordGroups)
                return fail(Kv::eDxfLimitExceeded, m_recLine, "a record holds more groups than the reader accepts");
            // The size doubles from 256 up to the limit plus one: from 4,194,304 the next step is
            // 8,000,001, not 8,388,608. Resizing can move the groups, so rec is fetched again
            // right after it.
            m_rec.resize(std::min(slots * 2, kMaxRecordGroups + 1));
            slots = m_rec.size();
            rec = m_rec.data();
        }
        bool zero = false;
        n += m_scan.nextRun(rec + n, slots - n, zero, lastLine);
        if (zero) {
            m_lastLine = lastLine;
            // The run ends with the group 0 of the next record. It is taken off this record's
            // count and kept as m_ahead, so the next call starts from it.
            m_ahead = rec[--n];
            m_haveAhead = true;
            m_recSize = n;
            return true;
        }
        if (n < slots)
            break; // the end of the data, or an error
    }
    m_lastLine = lastLine;
    m_recSize = n;
    // A record cut short by the end of the data is still handed out as a record. The next call
    // then finds nothing more and returns false, and the section readers report the missing end
    // themselves.
    m_end = true;
    if (m_scan.failed())
        return fail(Kv::eDxfSyntaxError, m_scan.errorLine(), m_scan.error());
    return true;
}

// Counts entities and objects under their record names, for finish() to copy into the classes of
// the class section. Table records are not counted.
void DxfReader::countInstance(std::string_view type)
{
    // Records of one kind tend to come in runs: the last counter is tried first
    // (the map's elements stay where they are as it grows).
    if (!m_lastCount || type != m_lastCountType) {
        m_lastCount = &m_instanceCounts[type];
        m_lastCountType = type;
    }
    ++*m_lastCount;
}

bool DxfReader::badReal(const DxfGroup& g)
{
    // At most 40 characters of the text go into the message, since a damaged group can hold a very
    // long line.
    return fail(Kv::eDxfBadNumber, g.line,
                "group code " + std::to_string(g.code) + " holds \"" + std::string(g.text.substr(0, 40)) +
                    "\", which is not a number");
}

bool DxfReader::badInteger(const DxfGroup& g)
{
    return fail(Kv::eDxfBadNumber, g.line,
                "group code " + std::to_string(g.code) + " holds \"" + std::string(g.text.substr(0, 40)) +
                    "\", which is not an integer");
}

bool DxfReader::badInt32(const DxfGroup& g)
{
    return fail(Kv::eDxfBadNumber, g.line, "group code " + std::to_string(g.code) + " is out of range");
}

// Reads a count that the file announces and refuses it when it is negative or above limit. Callers
// pass the number of groups in the record, so a record of 50 groups that announces a million items
// fails here, before memory is reserved for them. On failure out keeps its old value.
bool DxfReader::count(const DxfGroup& g, std::size_t& out, std::size_t limit)
{
    std::int64_t v = 0;
    if (!integer(g, v))
        return false;
    if (v < 0)
        return fail(Kv::eDxfCountMismatch, g.line, "group code " + std::to_string(g.code) + " gives a negative count");
    if (static_cast<std::uint64_t>(v) > limit)
        return fail(Kv::eDxfCountMismatch, g.line,
                    "group code " + std::to_string(g.code) + " gives the count " + std::to_string(v) +
                        ", more than the record holds");
    out = static_cast<std::size_t>(v);
    return true;
}

std::u16string DxfReader::text(const DxfGroup& g) const
{
    return dxfDecodeText(g.text);
}

bool DxfReader::handleOf(const DxfGroup& g, std::uint64_t& h)
{
    // Plain hexadecimal of up to sixteen digits, as handles nearly always are.
    const char* p = g.text.data();
    std::size_t n = g.text.size();
    // Sixteen digits of four bits fill the 64 bits of v exactly, so the shift below loses nothing.
    // Longer text, text with blanks around it and text with other characters leave this path and
    // go to the slower one below.
    if (n > 0 && n <= 16) {
        std::uint64_t v = 0;
        std::size_t k = 0;
        for (; k < n; ++k) {
            unsigned c = static_cast<unsigned char>(p[k]);
            // The subtraction is unsigned, so a character below '0' wraps round to a large number
            // and fails the test like a letter does. For "1F" the first digit gives 1; 'F' gives
            // 22 here, then 5 from 'a', then 15, and v ends as 0x1F.
            unsigned d = c - '0';
            if (d > 9) {
                d = (c | 0x20) - 'a';
                if (d > 5)
                    break;
                d += 10;
            }
            v = v << 4 | d;
        }
        if (k == n) {
            h = v;
            return true;
        }
    }
    h = 0;
    std::string_view t = trimmed(g.text);
    if (t.empty())
        return true; // an empty handle field names nothing
    if (!dxfParseHandle(t, h))
        return fail(Kv::eDxfBadNumber, g.line,
                    "group code " + std::to_string(g.code) + " holds \"" + std::string(t.substr(0, 40)) +
                        "\", which is not a handle");
    return true;
}

// Queues a link for finish() to fill in. The address of target is kept, so the member must stay
// where it is until then; post<KvDbDictionary> waits for its list to be complete for this reason.
// Handle 0 names nothing and queues nothing, which leaves target as it was. With strict set, a
// handle that no object has ends the reading; otherwise the link becomes null.
void DxfReader::fix(KvDbObjectId& target, std::uint64_t handle, std::uint32_t line, bool strict)
{
    if (handle != 0)
        m_fixups.push_back({&target, handle, line, strict});
}

// The coordinates follow each other with codes 10 apart: a point that starts with 11 goes on with
// 21 and 31. Y and Z may be missing and are then 0; Z is looked for only behind a Y. The cursor
// ends on the last coordinate taken.
template <class T> bool DxfReader::readPoint(Cursor& c, T& p)
{
    const DxfGroup& gx = c.cur();
    int code = gx.code;
    double x = 0, y = 0, z = 0;
    if (!real(gx, x))
        return false;
    if (c.nextCode() == code + 10) {
        ++c.i;
        if (!real(c.cur(), y))
            return false;
        // The Z is stepped over for a 2D point as well. Left in place, it would reach the caller's
        // switch as a group with a meaning of its own, or break a counted sequence in a hatch.
        if (c.nextCode() == code + 20) {
            ++c.i;
            if (!real(c.cur(), z))
                return false;
        }
    }
    if constexpr (std::is_same_v<T, KvGePoint2d>) {
        p = KvGePoint2d(x, y);
    } else {
        p = T(x, y, z);
    }
    return true;
}

// Moves the groups [c.i, end) into the database's group store, joining the
// coordinates of points into one group.
bool DxfReader::poolGroups(Cursor& c, std::size_t end, std::uint32_t& begin, std::uint32_t& count)
{
    // The range is given as a start and a count in the shared store, not as a pointer, because the
    // store keeps growing while other objects are read and may move.
    begin = static_cast<std::uint32_t>(m_db.m_groups.size());
    for (; c.i < end; ++c.i) {
        const DxfGroup& g = c.cur();
        KvDbRawGroup r;
        r.code = g.code;
        r.line = g.line;
        auto kind = kvutResBufKind(g.code);
        r.kind = static_cast<std::uint8_t>(kind);
        r.integer = 0;
        switch (kind) {
        case KvResBufKind::kPoint: {
            KvGePoint3d p;
            // A copy of the cursor with its end moved to the range's end, so that the point cannot
            // take a coordinate that lies beyond it. Only the position is copied back; c keeps its
            // own limit.
            Cursor pc = c;
            pc.n = end;
            if (!readPoint(pc, p))
                return false;
            c.i = pc.i;
            r.real = p.x;
            r.y = p.y;
            r.z = p.z;
            break;
        }
        case KvResBufKind::kReal:
            if (!real(g, r.real))
                return false;
            break;
        case KvResBufKind::kInt16:
        case KvResBufKind::kInt32:
        case KvResBufKind::kInt64:
        case KvResBufKind::kBool:
            if (!integer(g, r.integer))
                return false;
            break;
        default:
            r.text = g.text;
            break;
        }
        m_db.m_groups.push_back(r);
    }
    count = static_cast<std::uint32_t>(m_db.m_groups.size() - begin);
    --c.i; // the caller's loop steps past the last group
    return true;
}

// Extended data runs from its first application name to the end of the record, so this takes all
// the groups that are left and the caller has nothing more to hand out.
bool DxfReader::takeXdata(KvDbObject* obj, Cursor& c)
{
    std::uint32_t begin = 0, n = 0;
    if (!poolGroups(c, c.n, begin, n))
        return false;
    obj->m_xdataBegin = begin;
    obj->m_xdataCount = n;
    return true;
}

namespace {

// The codes that commonObjectGroup and commonEntityGroup take; the others
// pass them by, so the calls are made for these only.
inline bool commonObjectCode(int code)
{
    // This list and the switch in commonObjectGroup must agree: a case added there without its
    // code here is never reached. The same holds for commonEntityCode and commonEntityGroup.
    return code == 5 || code == 105 || code == 102 || code == 330;
}

inline bool commonEntityCode(int code)
{
    switch (code) {
    case 8: case 6: case 62: case 420: case 430: case 370: case 347: case 60: case 48: case 67: case 440:
        return true;
    default:
        return false;
    }
}

} // namespace

// Gives two answers. The return value is false only when the reading has failed; handled tells
// whether the group was used up. A caller that finds handled false offers the same group to the
// next handler.
bool DxfReader::commonObjectGroup(KvDbObject* obj, Cursor& c, bool& handled)
{
    handled = true;
    const DxfGroup& g = c.cur();
    switch (g.code) {
    case 5:
        if (m_recType == "DIMSTYLE")
            return handled = false, true; // there group 5 is a block name; the handle is 105
        [[fallthrough]];
    case 105: {
        std::uint64_t h = 0;
        if (!handleOf(g, h))
            return false;
        obj->m_handle = KvDbHandle(h);
        return true;
    }
    case 102: {
        // "{NAME" opens a group of an application, "}" closes it. Only the
        // extension dictionary matters to the library; reactors and other
        // applications' groups are passed over.
        std::string_view t = trimmed(g.text);
        // A closing brace without an opening one is passed over, since there is nothing to skip.
        if (t.empty() || t[0] != '{')
            return true;
        bool xdict = t == "{ACAD_XDICTIONARY";
        std::uint32_t open = g.line;
        // Walks to the closing brace and leaves the cursor on it. The groups between must not come
        // back to the main loop: a reactor list holds 330 groups, for instance, and the first of
        // them would be taken for the owner's handle.
        for (++c.i; c.i < c.n; ++c.i) {
            const DxfGroup& h = c.cur();
            if (h.code == 102 && trimmed(h.text) == "}")
                return true;
            if (xdict && h.code == 360) {
                std::uint64_t v = 0;
                if (!handleOf(h, v))
                    return false;
                // The link is not strict: a dictionary handle that names no object leaves the
                // object without an extension dictionary.
                fix(obj->m_extDictionary, v, h.line);
            }
        }
        return fail(Kv::eDxfSyntaxError, open, "a group opened by \"" + std::string(t) + "\" is never closed");
    }
    case 330:
        if (obj->m_owner.isNull() && !m_ownerSeen) {
            std::uint64_t v = 0;
            if (!handleOf(g, v))
                return false;
            // The handle waits in m_ownerHandle instead of being linked here, because the kinds of
            // record use it differently. readObject queues it as the owner link, while entities
            // and table records get their owners from the place where they stand in the file.
            m_ownerSeen = true;
            m_ownerHandle = v;
        }
        return true;
    default:
        handled = false;
        return true;
    }
}

// Called only before the first subclass marker or under the entity's own, as the same codes may
// mean something else further on. The two answers work as in commonObjectGroup.
bool DxfReader::commonEntityGroup(KvDbEntity* e, Cursor& c, bool& handled)
{
    handled = true;
    const DxfGroup& g = c.cur();
    std::int64_t v = 0;
    switch (g.code) {
    case 8: {
        // Names are looked up as they stand in the file first; the views
        // stay valid while the file is read.
        std::string_view name = trimmed(g.text);
        auto it = m_layerByText.find(name);
        if (it != m_layerByText.end()) {
            e->m_layer = it->second;
        } else {
            // layerId ignores upper and lower case, this map does not. "Walls" and "WALLS" get an
            // entry each here, with the same layer behind both, and an exact spelling seen before
            // skips the folding.
            e->m_layer = layerId(name);
            m_layerByText.emplace(name, e->m_layer);
        }
        return true;
    }
    case 6:
        // The name is looked up at once, so the linetype must have been read already. A name that
        // is not in the table gives a null link, not an error.
        e->m_linetype = namedRecordId(tableFor("LTYPE", true), trimmed(g.text));
        return true;
    case 62:
        if (!integer(g, v))
            return false;
        // The sign is dropped after the test, so -7 and 7 both give colour 7 for an entity. For a
        // layer the sign has a meaning of its own and is kept there.
        if (v < -256 || v > 257)
            return fail(Kv::eDxfBadNumber, g.line, "colour index " + std::to_string(v) + " is out of range");
        e->m_color.setColorIndex(static_cast<std::uint16_t>(v < 0 ? -v : v));
        return true;
    case 420:
        if (!integer(g, v))
            return false;
        e->m_color.setTrueColor(static_cast<std::uint32_t>(v) & 0xFFFFFF);
        return true;
    case 430:
        e->m_color.setColorBookName(std::string(g.text));
        return true;
    case 370:
        if (!integer(g, v))
            return false;
        e->m_lineWeight = static_cast<std::int16_t>(v);
        return true;
    case 347: {
        std::uint64_t h = 0;
        if (!handleOf(g, h))
            return false;
        // Strict, unlike the material link of a layer: an entity that names a missing material
        // ends the reading in finish().
        fix(e->m_material, h, g.line, true);
        return true;
    }
    case 60:
        if (!integer(g, v))
            return false;
        e->m_invisible = v != 0;
        return true;
    case 48:
        return real(g, e->m_linetypeScale);
    case 67:
        if (!integer(g, v))
            return false;
        // Only noted here. placeEntity reads it after the whole record is known, to choose the
        // block that receives the entity.
        m_paperSpace = v != 0;
        return true;
    case 440:
        if (!integer(g, v))
            return false;
        // The value is kept as its lowest byte; the bits above it are dropped.
        e->m_transparency = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) & 0xFF);
        return true;
    default:
        handled = false;
        return true;
    }
}

// After the groups: nothing more to do for most kinds.
template <class T> bool DxfReader::post(T*)
{
    return true;
}

template <class T> bool DxfReader::kindGroup(T*, Cursor&, std::string_view)
{
    // A group that a kind has no use for is ignored without an error, here and in the switches
    // below, so records with additional groups can still be read.
    return true; // kinds without groups of their own
}

namespace {

// The file gives rotations and arc angles in degrees: 90 becomes about 1.5708.
double toRadians(double degrees)
{
    return degrees * 3.14159265358979323846 / 180.0;
}

} // namespace

// A KIND handler gets one group at a time from fillObject, with sub naming the current subclass
// marker; a POST handler runs once, after the last group. Both are specialisations and must stand
// before fillObject, which would otherwise instantiate the general versions for these types.
#define KIND(T) template <> bool DxfReader::kindGroup<T>(T * e, Cursor & c, [[maybe_unused]] std::string_view sub)
#define POST(T) template <> bool DxfReader::post<T>(T * e)

KIND(KvDbLine)
{
    const DxfGroup& g = c.cur();
    switch (g.code) {
    case 10: return readPoint(c, e->m_start);
    case 11: return readPoint(c, e->m_end);
    case 39: return real(g, e->m_thickness);
    case 210: return readPoint(c, e->m_normal);
    }
    return true;
}

KIND(KvDbCircle)
{
    const DxfGroup& g = c.cur();
    switch (g.code) {
    case 10: return readPoint(c, e->m_center);
    case 40: return real(g, e->m_radius);
    case 39: return real(g, e->m_thickness);
    case 210: return readPoint(c, e->m_normal);
    }
    return true;
}

POST(KvDbCircle)
{
    // The centre is given in the plane of the circle, and the normal that defines the plane is
    // group 210, which can come after the centre. The move to world coordinates therefore waits
    // until the record is complete.
    e->m_center = KvGeMatrix3d::planeToWorld(e->m_normal).transformPoint(e->m_center);
    return true;
}

KIND(KvDbArc)
{
    const DxfGroup& g = c.cur();
    switch (g.code) {
    case 10: return readPoint(c, e->m_center);
    case 40: return real(g, e->m_radius);
    // Start and end angle are turned into radians as they are read. They stay measured in the
    // arc's own plane, so post moves the centre alone.
    case 50: if (!real(g, e->m_startAngle)) return false; e->m_startAngle = toRadians(e->m_startAngle); return true;
    case 51: if (!real(g, e->m_endAngle)) return false; e->m_endAngle = toRadians(e->m_endAngle); return true;
    case 39: return real(g, e->m_thickness);
    case 210: return readPoint(c, e->m_normal);
    }
    return true;
}

POST(KvDbArc)
{
    e->m_center = KvGeMatrix3d::planeToWorld(e->m_normal).transformPoint(e->m_center);
    return true;
}

KIND(KvDbEllipse)
{
    const DxfGroup& g = c.cur();
    switch (g.code) {
    case 10: return readPoint(c, e->m_center);
    case 11: return readPoint(c, e->m_majorAxis);
    case 210: return readPoint(c, e->m_normal);
    case 40: return real(g, e->m_ratio);
    // The parameters of an ellipse are in radians in the file already, unlike the angles of an
    // arc, and are stored as they come. Its centre and axis are not moved afterwards either.
    case 41: return real(g, e->m_startParam);
    case 42: return real(g, e->m_endParam);
    }
    return true;
}

KIND(KvDbSpline)
{
    const DxfGroup& g = c.cur();
    double d = 0.0;
    KvGePoint3d p;
    switch (g.code) {
    case 210: return readPoint(c, e->m_normal);
    case 70: return int32(g, e->m_flags);
    case 71: return int32(g, e->m_degree);
    case 72: case 73: case 74: {
        std::size_t n = 0;
        if (!count(g, n, c.n))
            return false;
        // The three announced counts wait here for post to compare them: 72 for knots, 73 for
        // control points, 74 for fit points. The order of these members must match the table of
        // checks in post.
        std::size_t* slot = g.code == 72 ? &m_count72 : g.code == 73 ? &m_count73 : &m_count74;
        *slot = n;
        return true;
    }
    case 42: return real(g, e->m_knotTol);
    case 43: return real(g, e->m_ctrlTol);
    case 44: return real(g, e->m_fitTol);
    case 12: return readPoint(c, e->m_startTangent);
    case 13: return readPoint(c, e->m_endTangent);
    case 40: if (!real(g, d)) return false; e->m_knots.push_back(d); return true;
    case 41: if (!real(g, d)) return false; e->m_weights.push_back(d); return true;
    case 10: if (!readPoint(c, p)) return false; e->m_controlPoints.push_back(p); return true;
    case 11: if (!readPoint(c, p)) return false; e->m_fitPoints.push_back(p); return true;
    }
    return true;
}

POST(KvDbSpline)
{
    struct Check { std::size_t expected; std::size_t got; const char* what; } checks[] = {
        {m_count72, e->m_knots.size(), "knots"},
        {m_count73, e->m_controlPoints.size(), "control points"},
        {m_count74, e->m_fitPoints.size(), "fit points"},
    };
    // A count still at SIZE_MAX was not given and is not checked. A spline that announces 8 knots
    // and holds 5 is refused, since code that trusts the counts or the knot vector would run past
    // the list.
    for (auto& k : checks)
        if (k.expected != SIZE_MAX && k.expected != k.got)
            return fail(Kv::eDxfCountMismatch, m_recLine,
                        "the spline announces " + std::to_string(k.expected) + " " + k.what + " but holds " +
                            std::to_string(k.got));
    // Weights are either absent or there is one for each control point, so the two lists can be
    // walked with one index.
    if (!e->m_weights.empty() && e->m_weights.size() != e->m_controlPoints.size())
        return fail(Kv::eDxfCountMismatch, m_recLine, "the spline's weights do not match its control points");
    if (e->m_degree < 1 || e->m_degree > 25)
        return fail(Kv::eDxfSyntaxError, m_recLine, "the spline's degree " + std::to_string(e->m_degree) +
                                                        " is out of range");
    return true;
}

KIND(KvDbPolyline)
{
    const DxfGroup& g = c.cur();
    // Finds the vertex that a width or bulge belongs to. If none has been read it records the
    // failure and returns null, which makes the "v && real(...)" below return false.
    auto last = [&]() -> KvDbPolyline::Vertex* {
        if (e->m_vertices.empty()) {
            fail(Kv::eDxfSyntaxError, g.line, "a vertex value comes before the first vertex");
            return nullptr;
        }
        return &e->m_vertices.back();
    };
    switch (g.code) {
    // The polyline has one count to check, and m_count72 serves for it although the group is 90.
    // The value has passed count(), so the reserve is bounded by the size of the record.
    case 90: { std::size_t n = 0; if (!count(g, n, c.n)) return false; m_count72 = n; e->m_vertices.reserve(n); return true; }
    case 70: return int32(g, e->m_flags);
    case 43: return real(g, e->m_constantWidth);
    case 38: return real(g, e->m_elevation);
    case 39: return real(g, e->m_thickness);
    case 210: return readPoint(c, e->m_normal);
    case 10: {
        KvDbPolyline::Vertex v;
        if (!readPoint(c, v.point))
            return false;
        // A vertex starts with the constant width read so far, and its own groups 40 and 41
        // replace it. The constant width must thus stand before the vertices to reach them.
        v.startWidth = v.endWidth = e->m_constantWidth;
        // The widths and bulge of the vertex follow it; taken here they
        // skip the shared group handling, which has nothing for them.
        for (; c.i + 1 < c.n; ++c.i) {
            // Looks at the next group without taking it; the loop's ++c.i takes it only after its
            // value was read. The cursor so ends on the last width or bulge, or stays on the point
            // when none follows.
            const DxfGroup& h = c.g[c.i + 1];
            double* target = h.code == 40 ? &v.startWidth : h.code == 41 ? &v.endWidth : h.code == 42 ? &v.bulge : nullptr;
            if (!target)
                break;
            if (!real(h, *target))
                return false;
        }
        e->m_vertices.push_back(v);
        return true;
    }
    // These three are reached when another group stands between a vertex and its widths or bulge,
    // which ends the loop above early.
    case 40: { auto* v = last(); return v && real(g, v->startWidth); }
    case 41: { auto* v = last(); return v && real(g, v->endWidth); }
    case 42: { auto* v = last(); return v && real(g, v->bulge); }
    }
    return true;
}

POST(KvDbPolyline)
{
    if (m_count72 != SIZE_MAX && m_count72 != e->m_vertices.size())
        return fail(Kv::eDxfCountMismatch, m_recLine,
                    "the polyline announces " + std::to_string(m_count72) + " vertices but holds " +
                        std::to_string(e->m_vertices.size()));
    return true;
}

// The flags that the four kinds of old polyline share. The vertices are not in this record: they
// follow as VERTEX records, which placeEntity attaches to the open polyline until its end of
// sequence.
bool DxfReader::complexSpec(KvDbComplexEntity* e, Cursor& c, std::string_view)
{
    const DxfGroup& g = c.cur();
    switch (g.code) {
    case 70: return int32(g, e->m_flags);
    }
    return true;
}

KIND(KvDb2dPolyline)
{
    const DxfGroup& g = c.cur();
    KvGePoint3d p;
    switch (g.code) {
    // The point of this record is there for its Z alone, which is the height of the whole
    // polyline; X and Y are dropped.
    case 10: if (!readPoint(c, p)) return false; e->m_elevation = p.z; return true;
    case 40: return real(g, e->m_startWidth);
    case 41: return real(g, e->m_endWidth);
    case 75: return int32(g, e->m_curveType);
    case 39: return real(g, e->m_thickness);
    case 210: return readPoint(c, e->m_normal);
    }
    return complexSpec(e, c, sub);
}

KIND(KvDb3dPolyline)
{
    return complexSpec(e, c, sub);
}

KIND(KvDbPolygonMesh)
{
    const DxfGroup& g = c.cur();
    switch (g.code) {
    // The two counts announce a frame of m x n vertices. closeComplex compares them with the
    // vertices that really followed.
    case 71: return int32(g, e->m_mCount);
    case 72: return int32(g, e->m_nCount);
    case 73: return int32(g, e->m_mDensity);
    case 74: return int32(g, e->m_nDensity);
    case 75: return int32(g, e->m_surfaceType);
    }
    return complexSpec(e, c, sub);
}

KIND(KvDbPolyFaceMesh)
{
    const DxfGroup& g = c.cur();
    switch (g.code) {
    // Stored as announced. closeComplex does not rely on them; it counts the vertices itself while
    // it checks the faces.
    case 71: return int32(g, e->m_numVertices);
    case 72: return int32(g, e->m_numFaces);
    }
    return complexSpec(e, c, sub);
}

KIND(KvDbVertex)
{
    const DxfGroup& g = c.cur();
    switch (g.code) {
    case 10: return readPoint(c, e->m_position);
    case 40: return real(g, e->m_startWidth);
    case 41: return real(g, e->m_endWidth);
    case 42: return real(g, e->m_bulge);
    case 50: return real(g, e->m_tangent);
    case 70: return int32(g, e->m_flags);
    // Codes 71 to 74 go to places 0 to 3. The indices count from 1, 0 leaves a corner out, and a
    // negative one hides the edge that starts there, so the check in closeComplex takes the
    // absolute value.
    case 71: case 72: case 73: case 74: return int32(g, e->m_face[g.code - 71]);
    }
    return true;
}

KIND(KvDbPoint)
{
    const DxfGroup& g = c.cur();
    switch (g.code) {
    case 10: return readPoint(c, e->m_position);
    case 39: return real(g, e->m_thickness);
    case 210: return readPoint(c, e->m_normal);
    case 50: if (!real(g, e->m_rotation)) return false; e->m_rotation = toRadians(e->m_rotation); return true;
    }
    return true;
}

template <class T> bool DxfReader::quadGroup(T* e, Cursor& c)
{
    const DxfGroup& g = c.cur();
    // Codes 10 to 13 are the four corners in places 0 to 3. readPoint takes the matching Y and Z,
    // 20 to 23 and 30 to 33, before they could arrive here.
    if (g.code >= 10 && g.code <= 13)
        return readPoint(c, e->m_corners[g.code - 10]);
    if (g.code == 39) return real(g, e->m_thickness);
    if (g.code == 210) return readPoint(c, e->m_normal);
    return true;
}

// The corners are stored in the entity's plane; the library keeps them in
// world coordinates.
template <class T> void DxfReader::placeQuad(T* e)
{
    // The matrix is built from the final normal, so this must run after the groups, not when a
    // corner is read.
    KvGeMatrix3d m = KvGeMatrix3d::planeToWorld(e->m_normal);
    for (auto& p : e->m_corners)
        p = m.transformPoint(p);
}

KIND(KvDbTrace) { return quadGroup(e, c); }
POST(KvDbTrace) { placeQuad(e); return true; }
KIND(KvDbSolid) { return quadGroup(e, c); }
POST(KvDbSolid) { placeQuad(e); return true; }

KIND(KvDbFace)
{
    // A 3D face gives its corners in world coordinates, unlike a trace or a solid, so there is no
    // post that moves them.
    const DxfGroup& g = c.cur();
    if (g.code >= 10 && g.code <= 13)
        return readPoint(c, e->m_corners[g.code - 10]);
    if (g.code == 70) return int32(g, e->m_invisibleEdges);
    return true;
}

KIND(KvDbShape)
{
    const DxfGroup& g = c.cur();
    switch (g.code) {
    case 10: return readPoint(c, e->m_position);
    case 40: return real(g, e->m_size);
    case 2: e->m_name = text(g); return true;
    case 50: if (!real(g, e->m_rotation)) return false; e->m_rotation = toRadians(e->m_rotation); return true;
    case 41: return real(g, e->m_widthFactor);
    case 51: if (!real(g, e->m_oblique)) return false; e->m_oblique = toRadians(e->m_oblique); return true;
    case 39: return real(g, e->m_thickness);
    case 210: return readPoint(c, e->m_normal);
    }
    return true;
}

POST(KvDbShape)
{
    // The insertion point of a shape is given in the shape's plane and is moved once the normal is
    // certain, as for a circle.
    e->m_position = KvGeMatrix3d::planeToWorld(e->m_normal).transformPoint(e->m_position);
    return true;
}

// The groups that text, attributes and attribute definitions share. For
// attributes the vertical alignment is group 74 (73 is a field length).
#define TEXT_COMMON(verticalCode)                                                                  \
    const DxfGroup& g = c.cur();                                                                   \
    switch (g.code) {                                                                              \
    case 101: m_embedded = true; return true;                                                      \
    case 10: return readPoint(c, e->m_position);                                                   \
    case 11: return readPoint(c, e->m_alignment);                                                  \
    case 40: return real(g, e->m_height);                                                          \
    case 1: e->m_text = text(g); return true;                                                      \
    case 50: if (!real(g, e->m_rotation)) return false; e->m_rotation = toRadians(e->m_rotation); return true; \
    case 41: return real(g, e->m_widthFactor);                                                     \
    case 51: if (!real(g, e->m_oblique)) return false; e->m_oblique = toRadians(e->m_oblique); return true; \
    case 7: e->m_style = namedRecordId(tableFor("STYLE", true), trimmed(g.text)); return true;    \
    case 71: return int32(g, e->m_generation);                                                     \
    case 72: return int32(g, e->m_horz);                                                           \
    case verticalCode: return int32(g, e->m_vert);                                                 \
    case 39: return real(g, e->m_thickness);                                                       \
    case 210: return readPoint(c, e->m_normal);                                                    \
    }

KIND(KvDbText)
{
    // Group 101 opens an embedded object inside the record. It reuses codes such as 10 and 40 for
    // values of its own, which would overwrite the position and height of the text, so the rest of
    // the kind's groups is passed over.
    if (m_embedded)
        return true;
    TEXT_COMMON(73)
    return true;
}

KIND(KvDbAttribute)
{
    if (m_embedded)
        return true;
    // The macro declares g and returns for the codes it knows, so the switch after it sees only
    // what an attribute has beyond a text.
    TEXT_COMMON(74)
    switch (g.code) {
    case 2: e->m_tag = text(g); return true;
    case 70: return int32(g, e->m_attFlags);
    }
    return true;
}

KIND(KvDbAttributeDefinition)
{
    if (m_embedded)
        return true;
    TEXT_COMMON(74)
    switch (g.code) {
    case 2: e->m_tag = text(g); return true;
    case 3: e->m_prompt = text(g); return true;
    case 70: return int32(g, e->m_attFlags);
    }
    return true;
}

POST(KvDbText)
{
    // Both points are given in the plane of the text and need the same move; the rotation stays
    // relative to that plane.
    KvGeMatrix3d m = KvGeMatrix3d::planeToWorld(e->m_normal);
    e->m_position = m.transformPoint(e->m_position);
    e->m_alignment = m.transformPoint(e->m_alignment);
    return true;
}

POST(KvDbAttribute)
{
    // The general post is chosen by exact type and does nothing. Without this specialisation an
    // attribute would match that one, not the one of its base class, and keep its points in plane
    // coordinates. The attribute definition and the multiple insert do the same.
    return post<KvDbText>(e);
}

POST(KvDbAttributeDefinition)
{
    return post<KvDbText>(e);
}

KIND(KvDbMText)
{
    if (m_embedded)
        return true;
    const DxfGroup& g = c.cur();
    switch (g.code) {
    case 101: m_embedded = true; return true;
    case 10: return readPoint(c, e->m_location);
    case 11: e->m_hasDirection = true; return readPoint(c, e->m_direction);
    case 210: return readPoint(c, e->m_normal);
    case 40: return real(g, e->m_height);
    case 41: return real(g, e->m_width);
    case 44: return real(g, e->m_lineSpacing);
    case 50: if (!real(g, e->m_rotation)) return false; e->m_rotation = toRadians(e->m_rotation); return true;
    case 71: return int32(g, e->m_attachment);
    case 72: return int32(g, e->m_flow);
    // Long contents are split into several groups 3 with a final group 1. Appending in file order
    // puts them together again, so group 1 must not replace what is there.
    case 1: case 3: e->m_contents += text(g); return true;
    case 7: e->m_style = namedRecordId(tableFor("STYLE", true), trimmed(g.text)); return true;
    }
    return true;
}

POST(KvDbMText)
{
    if (e->m_hasDirection) {
        // The direction wins over the rotation; the rotation is kept consistent with it.
        KvGeVector3d x, y, z;
        KvGeMatrix3d::arbitraryAxis(e->m_normal, x, y, z);
        // The rotation is measured from the plane's X axis towards its Y axis. With the normal
        // along Z and the direction (0, 1, 0) the products are 0 and 1, and the result is a
        // quarter turn, about 1.5708.
        e->m_rotation = std::atan2(e->m_direction.dotProduct(y), e->m_direction.dotProduct(x));
    } else {
        KvGeMatrix3d m = KvGeMatrix3d::planeToWorld(e->m_normal);
        // The other way round: without a direction the rotation, 0 if none was read unless the
        // entity starts otherwise, gives a unit vector in the plane, which is then turned into
        // world coordinates.
        e->m_direction = m.transformVector({std::cos(e->m_rotation), std::sin(e->m_rotation), 0.0});
    }
    return true;
}

KIND(KvDbBlockReference)
{
    if (m_embedded)
        return true;
    const DxfGroup& g = c.cur();
    switch (g.code) {
    // Only the name is kept at first, as the block may be defined further on in the file. post
    // queues it for finish().
    case 2: m_blockName.assign(trimmed(g.text)); return true;
    case 10: return readPoint(c, e->m_ocsPosition);
    case 41: return real(g, e->m_scale.x);
    case 42: return real(g, e->m_scale.y);
    case 43: return real(g, e->m_scale.z);
    case 50: if (!real(g, e->m_rotation)) return false; e->m_rotation = toRadians(e->m_rotation); return true;
    case 210: return readPoint(c, e->m_normal);
    }
    return true;
}

KIND(KvDbMInsertBlock)
{
    const DxfGroup& g = c.cur();
    switch (g.code) {
    case 70: return int32(g, e->m_columns);
    case 71: return int32(g, e->m_rows);
    case 44: return real(g, e->m_columnSpacing);
    case 45: return real(g, e->m_rowSpacing);
    }
    // The multiple insert tests its own four codes first and passes the others to the plain block
    // reference, which fills the members that both have.
    return kindGroup<KvDbBlockReference>(e, c, sub);
}

POST(KvDbBlockReference)
{
    e->m_position = KvGeMatrix3d::planeToWorld(e->m_normal).transformPoint(e->m_ocsPosition);
    if (m_blockName.empty())
        return fail(Kv::eDxfSyntaxError, m_recLine, "a block reference without a block name");
    // The key is for the look-up, the plain name for the message. The entity is not owned by the
    // database yet, but its address no longer changes: adopting it moves the pointer, not the
    // object. The last value makes the link strict, so an undefined block ends the reading; it
    // also makes finish() list this entity among the block's references.
    m_blockFixups.push_back({&e->m_block, e, dxfNameKey(m_blockName), m_blockName, m_recLine, true});
    return true;
}

POST(KvDbMInsertBlock)
{
    return post<KvDbBlockReference>(e);
}

KIND(KvDbDimension)
{
    const DxfGroup& g = c.cur();
    switch (g.code) {
    case 2: m_blockName.assign(trimmed(g.text)); return true;
    case 10: return readPoint(c, e->m_defPoint);
    case 11: return readPoint(c, e->m_textPosition);
    case 13: return readPoint(c, e->m_point13);
    case 14: return readPoint(c, e->m_point14);
    case 210: return readPoint(c, e->m_normal);
    case 70: return int32(g, e->m_type);
    case 1: e->m_text = text(g); return true;
    case 42: return real(g, e->m_measurement);
    case 50: if (!real(g, e->m_rotation)) return false; e->m_rotation = toRadians(e->m_rotation); return true;
    }
    return true;
}

// The link is queued as not strict, which has a second effect in finish(): the dimension is not
// entered in the list of references of its graphics block.
POST(KvDbDimension)
{
    // The graphics block of a dimension may be missing from a file; the
    // dimension is then kept without graphics.
    if (!m_blockName.empty())
        m_blockFixups.push_back({&e->m_block, e, dxfNameKey(m_blockName), m_blockName, m_recLine, false});
    return true;
}

KIND(KvDbLeader)
{
    const DxfGroup& g = c.cur();
    KvGePoint3d p;
    std::uint64_t h = 0;
    switch (g.code) {
    case 71: return int32(g, e->m_arrow);
    case 72: return int32(g, e->m_pathType);
    // The announced number of vertices goes into m_count72, and post compares it with the points
    // collected from group 10.
    case 76: { std::size_t n = 0; if (!count(g, n, c.n)) return false; m_count72 = n; return true; }
    case 10: if (!readPoint(c, p)) return false; e->m_vertices.push_back(p); return true;
    case 210: return readPoint(c, e->m_normal);
    case 340: if (!handleOf(g, h)) return false; fix(e->m_annotation, h, g.line); return true;
    }
    return true;
}

POST(KvDbLeader)
{
    if (m_count72 != SIZE_MAX && m_count72 != e->m_vertices.size())
        return fail(Kv::eDxfCountMismatch, m_recLine,
                    "the leader announces " + std::to_string(m_count72) + " vertices but holds " +
                        std::to_string(e->m_vertices.size()));
    return true;
}

KIND(KvDbFcf)
{
    const DxfGroup& g = c.cur();
    switch (g.code) {
    case 10: return readPoint(c, e->m_location);
    case 11: return readPoint(c, e->m_direction);
    case 210: return readPoint(c, e->m_normal);
    case 1: e->m_text = text(g); return true;
    }
    return true;
}

KIND(KvDbRay)
{
    switch (c.cur().code) {
    case 10: return readPoint(c, e->m_base);
    case 11: return readPoint(c, e->m_direction);
    }
    return true;
}

KIND(KvDbXline)
{
    switch (c.cur().code) {
    case 10: return readPoint(c, e->m_base);
    case 11: return readPoint(c, e->m_direction);
    }
    return true;
}

KIND(KvDbOle2Frame)
{
    switch (c.cur().code) {
    case 10: return readPoint(c, e->m_upperLeft);
    case 11: return readPoint(c, e->m_lowerRight);
    }
    return true;
}

KIND(KvDbViewport)
{
    const DxfGroup& g = c.cur();
    // Groups that stand before this marker, or under another one, are ignored, so their 10 or 40
    // cannot be taken for the viewport's centre or width.
    if (sub != "AcDbViewport")
        return true;
    switch (g.code) {
    case 10: return readPoint(c, e->m_center);
    case 40: return real(g, e->m_width);
    case 41: return real(g, e->m_height);
    case 69: return int32(g, e->m_number);
    }
    return true;
}

KIND(KvDbRasterImage)
{
    const DxfGroup& g = c.cur();
    KvGePoint2d p;
    std::uint64_t h = 0;
    switch (g.code) {
    case 10: return readPoint(c, e->m_origin);
    case 11: return readPoint(c, e->m_u);
    case 12: return readPoint(c, e->m_v);
    case 13: return readPoint(c, e->m_size);
    // One group 14 adds one corner of the clip boundary; the order in the file is the order of the
    // outline.
    case 14: if (!readPoint(c, p)) return false; e->m_clip.push_back(p); return true;
    case 70: return int32(g, e->m_displayFlags);
    case 340: if (!handleOf(g, h)) return false; fix(e->m_imageDef, h, g.line); return true;
    }
    return true;
}

KIND(KvDbLight)
{
    const DxfGroup& g = c.cur();
    std::int64_t v = 0;
    switch (g.code) {
    case 1: e->m_name = text(g); return true;
    case 70: return int32(g, e->m_type);
    case 290: if (!integer(g, v)) return false; e->m_on = v != 0; return true;
    case 291: if (!integer(g, v)) return false; e->m_plot = v != 0; return true;
    case 292: if (!integer(g, v)) return false; e->m_shadows = v != 0; return true;
    case 10: return readPoint(c, e->m_position);
    case 11: return readPoint(c, e->m_target);
    case 40: return real(g, e->m_intensity);
    // A colour index outside 0 to 256 is moved to the nearest end, 300 to 256 for example. The
    // light's colour does not stop the reading, where an entity's own colour out of range does.
    case 63: if (!integer(g, v)) return false; e->m_lightColor.setColorIndex(static_cast<std::uint16_t>(std::clamp<std::int64_t>(v, 0, 256))); return true;
    case 421: if (!integer(g, v)) return false; e->m_lightColor.setTrueColor(static_cast<std::uint32_t>(v) & 0xFFFFFF); return true;
    case 72: return int32(g, e->m_attenuation);
    case 50: if (!real(g, e->m_hotspot)) return false; e->m_hotspot = toRadians(e->m_hotspot); return true;
    case 51: if (!real(g, e->m_falloff)) return false; e->m_falloff = toRadians(e->m_falloff); return true;
    }
    return true;
}

bool DxfReader::modelerSpec(KvDbModelerEntity* e, Cursor& c, std::string_view sub)
{
    const DxfGroup& g = c.cur();
    // The version counts under this marker only; a group 70 elsewhere in the record is not the
    // version.
    if (g.code == 70 && sub == "AcDbModelerGeometry")
        return int32(g, e->m_version);
    // A group 1 "ab", a group 3 "cd" and a group 1 "ef" give "abcd" and "ef" on two lines. The
    // text is stored as it stands in the file, without decoding.
    if (g.code == 1 || g.code == 3) {
        // Group 3 continues the line before it; group 1 starts a new line.
        if (g.code == 1 && !e->m_data.empty())
            e->m_data.push_back('\n');
        e->m_data.append(g.text);
    }
    return true;
}

KIND(KvDb3dSolid)
{
    return modelerSpec(e, c, sub);
}

KIND(KvDbBody)
{
    return modelerSpec(e, c, sub);
}

KIND(KvDbRegion)
{
    return modelerSpec(e, c, sub);
}

KIND(KvDbSubDMesh)
{
    const DxfGroup& g = c.cur();
    std::size_t n = 0;
    // Reads a counted list whose items must follow directly, each starting with itemCode. store is
    // called with the cursor on the item's first group and leaves it on the last one, so an item
    // may be a point of three groups. A list that stops early fails with the number of items
    // found.
    auto take = [&](int itemCode, std::size_t items, auto&& store) -> bool {
        std::uint32_t line = g.line;
        for (std::size_t k = 0; k < items; ++k) {
            if (c.i + 1 >= c.n || c.g[c.i + 1].code != itemCode)
                return fail(Kv::eDxfCountMismatch, line,
                            "the mesh announces " + std::to_string(items) + " items but holds " + std::to_string(k));
            ++c.i;
            if (!store())
                return false;
        }
        return true;
    };
    switch (g.code) {
    case 71: return int32(g, e->m_version);
    case 72: return int32(g, e->m_blendCrease);
    case 91: return int32(g, e->m_level);
    case 92:
        if (!count(g, n, c.n))
            return false;
        e->m_vertices.reserve(n);
        return take(10, n, [&] {
            KvGePoint3d p;
            if (!readPoint(c, p))
                return false;
            e->m_vertices.push_back(p);
            return true;
        });
    case 93:
    case 94: {
        if (!count(g, n, c.n))
            return false;
        auto& arr = g.code == 93 ? e->m_faces : e->m_edges;
        // Group 93 counts the numbers in the face list, group 94 counts edges, and an edge has two
        // vertex numbers: 12 edges are followed by 24 groups.
        std::size_t items = g.code == 93 ? n : n * 2;
        // count() has limited n, but not the doubled number, so the limit is tested again before
        // the reserve.
        if (items > c.n)
            return fail(Kv::eDxfCountMismatch, g.line, "the mesh announces more items than it holds");
        arr.reserve(items);
        return take(90, items, [&] {
            int v = 0;
            if (!int32(c.cur(), v))
                return false;
            arr.push_back(v);
            return true;
        });
    }
    case 95:
        if (!count(g, n, c.n))
            return false;
        return take(140, n, [&] {
            double d = 0;
            if (!real(c.cur(), d))
                return false;
            e->m_creases.push_back(d);
            return true;
        });
    }
    return true;
}

POST(KvDbSubDMesh)
{
    // Every face index must name a vertex.
    const auto& f = e->m_faces;
    // The face list is a row of faces, each a number of corners followed by as many vertex
    // indices, which count from 0. In 4 0 1 2 3 3 0 1 4 the first face takes places 0 to 4, the
    // second starts at place 5 and ends the list at 9. A negative number of corners is refused
    // before it is turned into an unsigned one.
    for (std::size_t i = 0; i < f.size();) {
        int n = f[i];
        if (n < 0 || i + 1 + static_cast<std::size_t>(n) > f.size())
            return fail(Kv::eDxfCountMismatch, m_recLine, "a mesh face runs past the face list");
        for (int k = 1; k <= n; ++k)
            if (f[i + k] < 0 || static_cast<std::size_t>(f[i + k]) >= e->m_vertices.size())
                return fail(Kv::eDxfCountMismatch, m_recLine, "a mesh face names a vertex that does not exist");
        i += 1 + static_cast<std::size_t>(n);
    }
    return true;
}

// Steps to the next group, which must have the code; the hatch and its
// kin give their data as counted sequences.
bool DxfReader::want(Cursor& c, int code, const char* what)
{
    // The line is noted before the step, so a record that ends too early is reported at its last
    // group.
    std::uint32_t line = c.cur().line;
    if (c.i + 1 >= c.n)
        return fail(Kv::eDxfCountMismatch, line, std::string("the record ends where ") + what + " (group code " +
                                                     std::to_string(code) + ") should follow");
    ++c.i;
    if (c.cur().code != code)
        return fail(Kv::eDxfCountMismatch, c.cur().line,
                    std::string("expected ") + what + " (group code " + std::to_string(code) + "), found group code " +
                        std::to_string(c.cur().code));
    return true;
}

// Reads all boundary paths in one go, starting from the count in group 91. The meaning of a code
// depends on its place here: 72 is a bulge flag in one path and an edge type in another. The
// groups can therefore not go through the switch one by one. The cursor ends on the last group of
// the last path.
bool DxfReader::hatchLoops(KvDbHatch* e, Cursor& c)
{
    std::size_t loops = 0;
    if (!count(c.cur(), loops, c.n))
        return false;
    e->m_loops.reserve(loops);
    auto intOf = [&](int& out) { return int32(c.cur(), out); };
    // Steps to the next group only if it has the code. When it answers false the cursor has not
    // moved, and the variable that the value was meant for keeps its default.
    auto optional = [&](int code) {
        if (c.nextCode() != code)
            return false;
        ++c.i;
        return true;
    };
    for (std::size_t l = 0; l < loops; ++l) {
        KvDbHatch::Loop loop;
        if (!want(c, 92, "a boundary path type") || !intOf(loop.type))
            return false;
        if (loop.type & KvDbHatch::kPolyline) {
            int hasBulge = 0, closed = 0;
            std::size_t n = 0;
            if (!want(c, 72, "the bulge flag") || !intOf(hasBulge))
                return false;
            if (optional(73) && !intOf(closed))
                return false;
            loop.closed = closed != 0;
            if (!want(c, 93, "the vertex count") || !count(c.cur(), n, c.n))
                return false;
            // At most as many as the groups left can hold (a vertex takes one at least).
            std::size_t room = std::min(n, c.n - c.i);
            loop.vertices.reserve(room);
            loop.bulges.reserve(room);
            for (std::size_t k = 0; k < n; ++k) {
                KvGePoint2d p;
                if (!want(c, 10, "a boundary vertex") || !readPoint(c, p))
                    return false;
                // A vertex without group 42 gets the bulge 0, a straight side, so that bulges and
                // vertices have the same length and one index serves both.
                double b = 0.0;
                if (optional(42) && !real(c.cur(), b))
                    return false;
                loop.vertices.push_back(p);
                loop.bulges.push_back(b);
            }
        } else {
            std::size_t edges = 0;
            if (!want(c, 93, "the edge count") || !count(c.cur(), edges, c.n))
                return false;
            loop.edges.reserve(std::min(edges, (c.n - c.i) / 3)); // an edge takes three groups at least
            for (std::size_t k = 0; k < edges; ++k) {
                KvDbHatch::Edge ed;
                if (!want(c, 72, "an edge type") || !intOf(ed.type))
                    return false;
                // Edges without a direction flag count as counterclockwise.
                int ccw = 1;
                switch (ed.type) {
                case KvDbHatch::kLine:
                    if (!want(c, 10, "the line start") || !readPoint(c, ed.start) || !want(c, 11, "the line end") ||
                        !readPoint(c, ed.end))
                        return false;
                    break;
                case KvDbHatch::kCirArc:
                    if (!want(c, 10, "the arc centre") || !readPoint(c, ed.center) || !want(c, 40, "the radius") ||
                        !real(c.cur(), ed.radius) || !want(c, 50, "the start angle") ||
                        !real(c.cur(), ed.startAngle) || !want(c, 51, "the end angle") ||
                        !real(c.cur(), ed.endAngle))
                        return false;
                    if (optional(73) && !intOf(ccw))
                        return false;
                    break;
                case KvDbHatch::kEllArc:
                    // For an ellipse the radius member holds the ratio of the axes, not a length;
                    // code that uses an edge must look at its type first.
                    if (!want(c, 10, "the ellipse centre") || !readPoint(c, ed.center) ||
                        !want(c, 11, "the major axis") || !readPoint(c, ed.majorAxis) ||
                        !want(c, 40, "the axis ratio") || !real(c.cur(), ed.radius) ||
                        !want(c, 50, "the start angle") || !real(c.cur(), ed.startAngle) ||
                        !want(c, 51, "the end angle") || !real(c.cur(), ed.endAngle))
                        return false;
                    if (optional(73) && !intOf(ccw))
                        return false;
                    break;
                case KvDbHatch::kSpline: {
                    // The additional data exists for spline edges alone. For the other edge types
                    // the pointer stays null.
                    ed.spline = std::make_shared<KvDbHatch::SplineEdge>();
                    KvDbHatch::SplineEdge& sp = *ed.spline;
                    int rational = 0, periodic = 0;
                    std::size_t knots = 0, ctrl = 0, fit = 0;
                    if (!want(c, 94, "the spline degree") || !intOf(sp.degree) || !want(c, 73, "the rational flag") ||
                        !intOf(rational) || !want(c, 74, "the periodic flag") || !intOf(periodic) ||
                        !want(c, 95, "the knot count") || !count(c.cur(), knots, c.n) ||
                        !want(c, 96, "the control point count") || !count(c.cur(), ctrl, c.n))
                        return false;
                    sp.rational = rational != 0;
                    sp.periodic = periodic != 0;
                    for (std::size_t q = 0; q < knots; ++q) {
                        double d = 0;
                        if (!want(c, 40, "a knot") || !real(c.cur(), d))
                            return false;
                        sp.knots.push_back(d);
                    }
                    for (std::size_t q = 0; q < ctrl; ++q) {
                        KvGePoint2d p;
                        if (!want(c, 10, "a control point") || !readPoint(c, p))
                            return false;
                        sp.controlPoints.push_back(p);
                        // A weight is read if it is there, and counts as 1 otherwise, but it is
                        // stored only for a rational spline. The list of weights is then either
                        // empty or as long as the control points.
                        double w = 1.0;
                        if (optional(42) && !real(c.cur(), w))
                            return false;
                        if (sp.rational)
                            sp.weights.push_back(w);
                    }
                    if (optional(97)) {
                        if (!count(c.cur(), fit, c.n))
                            return false;
                        for (std::size_t q = 0; q < fit; ++q) {
                            KvGePoint2d p;
                            if (!want(c, 11, "a fit point") || !readPoint(c, p))
                                return false;
                            sp.fitPoints.push_back(p);
                        }
                        if (optional(12) && !readPoint(c, sp.startTangent))
                            return false;
                        if (optional(13) && !readPoint(c, sp.endTangent))
                            return false;
                    }
                    break;
                }
                // An unknown edge type cannot be skipped: the number of its groups is not known,
                // so the start of the next edge could not be found.
                default:
                    return fail(Kv::eDxfSyntaxError, c.cur().line,
                                "unknown hatch edge type " + std::to_string(ed.type));
                }
                ed.counterClockwise = ccw != 0;
                loop.edges.push_back(std::move(ed));
            }
        }
        if (optional(97)) {
            std::size_t sources = 0;
            if (!count(c.cur(), sources, c.n))
                return false;
            loop.sources.resize(sources);
            for (std::size_t q = 0; q < sources; ++q) {
                std::uint64_t h = 0;
                if (!want(c, 330, "a boundary object") || !handleOf(c.cur(), h))
                    return false;
                // The path is still a local variable here, so the link is queued by hatch, path
                // and place, not by address as fix() does. finish() fills the place made by the
                // resize; a handle that names nothing leaves it null.
                m_lateFixups.push_back({e, l, q, h, c.cur().line});
            }
        }
        e->m_loops.push_back(std::move(loop));
    }
    return true;
}

// Starts on the count in group 78. A pattern line is a fixed row of an angle, a base point, an
// offset and a count of dashes, followed by that many dash lengths; base and offset come as
// separate numbers, not as points with a Y code 10 higher.
bool DxfReader::hatchPattern(KvDbHatch* e, Cursor& c)
{
    std::size_t lines = 0;
    if (!count(c.cur(), lines, c.n))
        return false;
    for (std::size_t l = 0; l < lines; ++l) {
        KvDbHatch::PatternLine pl;
        std::size_t dashes = 0;
        if (!want(c, 53, "a pattern line angle") || !real(c.cur(), pl.angle) || !want(c, 43, "a pattern base") ||
            !real(c.cur(), pl.base.x) || !want(c, 44, "a pattern base") || !real(c.cur(), pl.base.y) ||
            !want(c, 45, "a pattern offset") || !real(c.cur(), pl.offset.x) || !want(c, 46, "a pattern offset") ||
            !real(c.cur(), pl.offset.y) || !want(c, 79, "a dash count") || !count(c.cur(), dashes, c.n))
            return false;
        pl.angle = toRadians(pl.angle);
        for (std::size_t q = 0; q < dashes; ++q) {
            double d = 0;
            if (!want(c, 49, "a dash length") || !real(c.cur(), d))
                return false;
            pl.dashes.push_back(d);
        }
        e->m_patternLines.push_back(std::move(pl));
    }
    return true;
}

KIND(KvDbHatch)
{
    const DxfGroup& g = c.cur();
    std::int64_t v = 0;
    KvGePoint3d p;
    switch (g.code) {
    // The boundary points and seed points, which use code 10 too, are taken inside their own
    // counted lists. A point that arrives here is the elevation point, of which the Z is used.
    case 10: if (!readPoint(c, p)) return false; e->m_elevation = p.z; return true;
    case 210: return readPoint(c, e->m_normal);
    case 2: e->m_pattern = text(g); return true;
    case 70: if (!integer(g, v)) return false; e->m_solid = v != 0; return true;
    case 71: if (!integer(g, v)) return false; e->m_associative = v != 0; return true;
    case 91: return hatchLoops(e, c);
    case 75: return int32(g, e->m_style);
    case 76: return int32(g, e->m_patternType);
    case 52: if (!real(g, e->m_patternAngle)) return false; e->m_patternAngle = toRadians(e->m_patternAngle); return true;
    case 41: return real(g, e->m_patternScale);
    case 77: if (!integer(g, v)) return false; e->m_patternDouble = v != 0; return true;
    case 78: return hatchPattern(e, c);
    case 450: if (!integer(g, v)) return false; e->m_gradient = v != 0; return true;
    case 98: {
        std::size_t n = 0;
        if (!count(g, n, c.n))
            return false;
        // The seed points follow their count directly and are read here, so they do not come back
        // as elevation points.
        for (std::size_t q = 0; q < n; ++q) {
            KvGePoint2d s;
            if (!want(c, 10, "a seed point") || !readPoint(c, s))
                return false;
            e->m_seeds.push_back(s);
        }
        return true;
    }
    }
    return true;
}

// Symbol-table records.

KIND(KvDbSymbolTableRecord)
{
    // The groups that table records have in common. The more specific kinds call this by name for
    // the codes they do not take themselves, as a specialisation does not pass to its base class
    // on its own.
    const DxfGroup& g = c.cur();
    switch (g.code) {
    case 2: e->m_name = text(g); return true;
    case 70: return int32(g, e->m_flags);
    }
    return true;
}

KIND(KvDbLayerTableRecord)
{
    const DxfGroup& g = c.cur();
    std::int64_t v = 0;
    std::uint64_t h = 0;
    switch (g.code) {
    case 62:
        if (!integer(g, v))
            return false;
        if (v < -256 || v > 256)
            return fail(Kv::eDxfBadNumber, g.line, "colour index " + std::to_string(v) + " is out of range");
        // A negative colour marks a layer that is off.
        e->m_off = v < 0;
        // A layer with colour -7 becomes a layer that is off and has colour 7, so switching it on
        // again does not lose its colour.
        e->m_color.setColorIndex(static_cast<std::uint16_t>(v < 0 ? -v : v));
        return true;
    case 420: if (!integer(g, v)) return false; e->m_color.setTrueColor(static_cast<std::uint32_t>(v) & 0xFFFFFF); return true;
    case 430: e->m_color.setColorBookName(std::string(g.text)); return true;
    // m_blockName only carries the name out of this handler; readTableRecord moves it to
    // m_layerLinetypes. The linetype table may stand after the layer table, so looking the name up
    // here could fail.
    case 6: m_blockName.assign(trimmed(g.text)); return true; // the linetype, linked by name at the end
    case 290: if (!integer(g, v)) return false; e->m_plottable = v != 0; return true;
    case 370: if (!integer(g, v)) return false; e->m_lineWeight = static_cast<std::int16_t>(v); return true;
    case 347: if (!handleOf(g, h)) return false; fix(e->m_material, h, g.line); return true;
    }
    return kindGroup<KvDbSymbolTableRecord>(e, c, sub);
}

KIND(KvDbLinetypeTableRecord)
{
    const DxfGroup& g = c.cur();
    double d = 0;
    switch (g.code) {
    case 3: e->m_description = text(g); return true;
    case 40: return real(g, e->m_length);
    // A linetype's dashes are added in file order, and that order is the pattern. The total length
    // comes separately in group 40.
    case 49: if (!real(g, d)) return false; e->m_dashes.push_back(d); return true;
    }
    return kindGroup<KvDbSymbolTableRecord>(e, c, sub);
}

KIND(KvDbTextStyleTableRecord)
{
    const DxfGroup& g = c.cur();
    switch (g.code) {
    case 40: return real(g, e->m_height);
    case 41: return real(g, e->m_width);
    case 50: if (!real(g, e->m_oblique)) return false; e->m_oblique = toRadians(e->m_oblique); return true;
    case 42: return real(g, e->m_lastHeight);
    case 71: return int32(g, e->m_generation);
    case 3: e->m_font = text(g); return true;
    case 4: e->m_bigFont = text(g); return true;
    }
    return kindGroup<KvDbSymbolTableRecord>(e, c, sub);
}

KIND(KvDbUCSTableRecord)
{
    switch (c.cur().code) {
    case 10: return readPoint(c, e->m_origin);
    case 11: return readPoint(c, e->m_xAxis);
    case 12: return readPoint(c, e->m_yAxis);
    }
    return kindGroup<KvDbSymbolTableRecord>(e, c, sub);
}

KIND(KvDbViewTableRecord)
{
    const DxfGroup& g = c.cur();
    std::uint64_t h = 0;
    switch (g.code) {
    case 40: return real(g, e->m_height);
    case 41: return real(g, e->m_width);
    case 10: return readPoint(c, e->m_center);
    case 11: return readPoint(c, e->m_direction);
    case 12: return readPoint(c, e->m_target);
    case 42: return real(g, e->m_lens);
    case 43: return real(g, e->m_frontClip);
    case 44: return real(g, e->m_backClip);
    case 50: if (!real(g, e->m_twist)) return false; e->m_twist = toRadians(e->m_twist); return true;
    case 71: return int32(g, e->m_viewMode);
    case 361: if (!handleOf(g, h)) return false; fix(e->m_sun, h, g.line); return true;
    }
    return kindGroup<KvDbSymbolTableRecord>(e, c, sub);
}

KIND(KvDbViewportTableRecord)
{
    const DxfGroup& g = c.cur();
    std::uint64_t h = 0;
    switch (g.code) {
    case 10: return readPoint(c, e->m_lowerLeft);
    case 11: return readPoint(c, e->m_upperRight);
    case 12: return readPoint(c, e->m_center);
    case 16: return readPoint(c, e->m_direction);
    case 17: return readPoint(c, e->m_target);
    case 40: return real(g, e->m_height);
    case 41: return real(g, e->m_width); // the aspect ratio until post
    case 42: return real(g, e->m_lens);
    case 43: return real(g, e->m_frontClip);
    case 44: return real(g, e->m_backClip);
    case 51: if (!real(g, e->m_twist)) return false; e->m_twist = toRadians(e->m_twist); return true;
    case 71: return int32(g, e->m_viewMode);
    case 361: if (!handleOf(g, h)) return false; fix(e->m_sun, h, g.line); return true;
    }
    return kindGroup<KvDbSymbolTableRecord>(e, c, sub);
}

POST(KvDbViewportTableRecord)
{
    // With a height of 10 and a ratio of 1.5 the width becomes 15. Either group can come first, so
    // the product has to wait until both are read.
    e->m_width = e->m_height * e->m_width; // the file gives the aspect ratio
    return true;
}

KIND(KvDbRegAppTableRecord)
{
    return kindGroup<KvDbSymbolTableRecord>(e, c, sub);
}

KIND(KvDbDimStyleTableRecord)
{
    // Of a dimension style the name and flags are kept, with the handle from group 105, which
    // commonObjectGroup takes because group 5 means something else in this record.
    return kindGroup<KvDbSymbolTableRecord>(e, c, sub);
}

KIND(KvDbBlockTableRecord)
{
    // Does not fall back on the common table record handler: group 70 is the insertion unit here,
    // not the flags. The flags of a block come from its BLOCK record in readBlocks.
    const DxfGroup& g = c.cur();
    std::uint64_t h = 0;
    switch (g.code) {
    case 2: e->m_name = text(g); return true;
    case 340: if (!handleOf(g, h)) return false; fix(e->m_layout, h, g.line); return true;
    case 70: return int32(g, e->m_insertUnits);
    }
    return true;
}

// Objects.

KIND(KvDbDictionary)
{
    const DxfGroup& g = c.cur();
    std::int64_t v = 0;
    switch (g.code) {
    case 280: if (!integer(g, v)) return false; e->m_hardOwner = v != 0; return true;
    case 281: return int32(g, e->m_cloning);
    case 340: {
        std::uint64_t h = 0;
        if (!handleOf(g, h))
            return false;
        e->m_withDefault = true;
        fix(e->m_default, h, g.line);
        return true;
    }
    case 3:
        // m_entries and m_entryHandles grow together, one place for each key. A handle of 0 marks
        // a key whose object has not been named yet.
        e->m_entries.push_back({text(g), {}});
        m_entryHandles.push_back({0, g.line});
        return true;
    case 350:
    case 360: {
        std::uint64_t h = 0;
        if (!handleOf(g, h))
            return false;
        // A handle needs a key before it that has no handle so far. Two handles in a row, or a
        // handle before the first key, are an error.
        if (e->m_entries.empty() || m_entryHandles.back().first != 0)
            return fail(Kv::eDxfSyntaxError, g.line, "a dictionary entry without a key");
        m_entryHandles.back() = {h, g.line};
        return true;
    }
    }
    return true;
}

POST(KvDbDictionary)
{
    // The entries vector is complete now, so pointers into it stay valid.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < e->m_entries.size(); ++i) {
        if (m_entryHandles[i].first == 0)
            continue; // a key without an object: nothing to look up
        // Closes the gaps in both lists. With keys A, B and C where B has no handle, A stays, C
        // moves to place 1 and the list is cut to two entries. The links are queued only
        // afterwards, since the move would leave them pointing at the wrong entry.
        if (kept != i)
            e->m_entries[kept] = std::move(e->m_entries[i]);
        m_entryHandles[kept] = m_entryHandles[i];
        ++kept;
    }
    e->m_entries.resize(kept);
    for (std::size_t i = 0; i < kept; ++i)
        fix(e->m_entries[i].id, m_entryHandles[i].first, m_entryHandles[i].second);
    return true;
}

KIND(KvDbLayout)
{
    const DxfGroup& g = c.cur();
    std::uint64_t h = 0;
    // The record begins with plot settings under a marker of their own, where group 1 is not the
    // layout's name. They are passed over.
    if (sub != "AcDbLayout")
        return true;
    switch (g.code) {
    case 1: e->m_name = text(g); return true;
    case 71: return int32(g, e->m_tabOrder);
    case 330: if (!handleOf(g, h)) return false; fix(e->m_block, h, g.line); return true;
    }
    return true;
}

KIND(KvDbSun)
{
    const DxfGroup& g = c.cur();
    std::int64_t v = 0;
    switch (g.code) {
    case 290: if (!integer(g, v)) return false; e->m_on = v != 0; return true;
    // The index is limited to 0 to 256 as for a light, so an odd value does not stop the reading.
    case 63: if (!integer(g, v)) return false; e->m_color.setColorIndex(static_cast<std::uint16_t>(std::clamp<std::int64_t>(v, 0, 256))); return true;
    case 421: if (!integer(g, v)) return false; e->m_color.setTrueColor(static_cast<std::uint32_t>(v) & 0xFFFFFF); return true;
    case 40: return real(g, e->m_intensity);
    case 291: if (!integer(g, v)) return false; e->m_shadows = v != 0; return true;
    case 91: return int32(g, e->m_julianDay);
    case 92: return int32(g, e->m_seconds);
    case 292: if (!integer(g, v)) return false; e->m_daylightSaving = v != 0; return true;
    case 70: return int32(g, e->m_shadowType);
    case 71: return int32(g, e->m_shadowMapSize);
    case 280: return int32(g, e->m_shadowSoftness);
    }
    return true;
}

namespace {

// Group codes of one material channel: its map's blend factor, source, file
// name, projection, tiling, automatic transform and first matrix value.
struct MapCodes {
    int blend, source, file, projection, tiling, autoTransform, matrix;
};

constexpr MapCodes kDiffuseMap{42, 72, 3, 73, 74, 75, 43};
constexpr MapCodes kSpecularMap{46, 77, 4, 78, 79, 170, 47};
constexpr MapCodes kReflectionMap{48, 171, 6, 172, 173, 174, 49};
constexpr MapCodes kOpacityMap{141, 175, 7, 176, 177, 178, 142};
constexpr MapCodes kBumpMap{143, 179, 8, 270, 271, 272, 144};
constexpr MapCodes kRefractionMap{146, 273, 9, 274, 275, 276, 147};

} // namespace

KIND(KvDbMaterial)
{
    const DxfGroup& g = c.cur();
    std::int64_t v = 0;
    double d = 0;
    // Ties the code table of each channel to the map it fills, so that one loop serves all six.
    // The codes of the channels do not overlap, and the first match ends the search.
    struct Slot { const MapCodes* codes; KvGiMaterialMap* map; } maps[] = {
        {&kDiffuseMap, &e->m_diffuseMap}, {&kSpecularMap, &e->m_specularMap},
        {&kReflectionMap, &e->m_reflectionMap}, {&kOpacityMap, &e->m_opacityMap},
        {&kBumpMap, &e->m_bumpMap}, {&kRefractionMap, &e->m_refractionMap},
    };
    // The codes repeat further on for the normal map and advanced values; only
    // the first occurrence of each belongs to the channels.
    if (m_seenCodes.count(g.code) && g.code != 43 && g.code != 47 && g.code != 49 && g.code != 142 &&
        g.code != 144 && g.code != 147)
        return true;
    // The six codes exempted above are the matrix codes of the channels. They come sixteen times
    // each, so m_matrixFill counts them instead of this set.
    m_seenCodes.insert(g.code);
    for (auto& s : maps) {
        const MapCodes& k = *s.codes;
        // A copy: a change to it has no effect until it is set back into the map, which is why
        // each branch below that alters it ends with setMapper.
        KvGiMapper mapper = s.map->mapper();
        if (g.code == k.blend) { if (!real(g, d)) return false; s.map->setBlendFactor(d); return true; }
        if (g.code == k.source) {
            if (!integer(g, v)) return false;
            s.map->setSource(static_cast<KvGiMaterialMap::Source>(std::clamp<std::int64_t>(v, 0, 2)));
            // A procedural source needs a texture object to exist. One that is there already is
            // kept, so the order of the groups does not lose it.
            if (v == KvGiMaterialMap::kProcedural && !s.map->texture())
                s.map->setTexture(new KvGiProceduralTexture);
            return true;
        }
        if (g.code == k.file) { s.map->setTexture(new KvGiImageFileTexture(text(g))); return true; }
        if (g.code == k.projection) { if (!integer(g, v)) return false; mapper.setProjection(static_cast<KvGiMapper::Projection>(std::clamp<std::int64_t>(v, 0, 4))); s.map->setMapper(mapper); return true; }
        if (g.code == k.tiling) {
            if (!integer(g, v)) return false;
            auto t = static_cast<KvGiMapper::Tiling>(std::clamp<std::int64_t>(v, 0, 4));
            mapper.setUTiling(t);
            mapper.setVTiling(t);
            s.map->setMapper(mapper);
            return true;
        }
        // The three lowest bits are kept as flags, and higher ones are dropped.
        if (g.code == k.autoTransform) { if (!integer(g, v)) return false; mapper.setAutoTransform(static_cast<KvGiMapper::AutoTransform>(v & 7)); s.map->setMapper(mapper); return true; }
        if (g.code == k.matrix) {
            // Sixteen values in a row, row by row.
            std::size_t& n = m_matrixFill[g.code];
            // Values after the sixteenth are ignored, as they belong to something further on in
            // the record that reuses the code.
            if (n >= 16)
                return true;
            if (!real(g, d)) return false;
            KvGeMatrix3d m = mapper.transform();
            // n is the number of values stored so far, which gives the place: the seventh value,
            // with n at 6, goes to row 1, column 2. A matrix that is cut short keeps its former
            // entries in the other places.
            m.entry[n / 4][n % 4] = d;
            ++n;
            mapper.setTransform(m);
            s.map->setMapper(mapper);
            return true;
        }
    }
    // Has three results: -1 for a group that is not one of the colour's codes, 0 for a bad number,
    // 1 for a group taken. The calls below go on only at -1 and turn the other two into false and
    // true.
    auto colorFrom = [&](KvGiMaterialColor& col, int methodCode, int factorCode, int valueCode) -> int {
        if (g.code == methodCode) { if (!integer(g, v)) return 0; col.setMethod(v ? KvGiMaterialColor::kOverride : KvGiMaterialColor::kInherit); return 1; }
        if (g.code == factorCode) { if (!real(g, d)) return 0; col.setFactor(d); return 1; }
        if (g.code == valueCode) { if (!integer(g, v)) return 0; col.setColor(static_cast<std::uint32_t>(v)); return 1; }
        return -1;
    };
    int r;
    if ((r = colorFrom(e->m_ambient, 70, 40, 90)) >= 0) return r == 1;
    if ((r = colorFrom(e->m_diffuse, 71, 41, 91)) >= 0) return r == 1;
    if ((r = colorFrom(e->m_specular, 76, 45, 92)) >= 0) return r == 1;
    switch (g.code) {
    case 1: e->m_name = text(g); return true;
    case 2: e->m_description = text(g); return true;
    case 44: return real(g, e->m_gloss);
    case 140: return real(g, e->m_opacity);
    case 145: return real(g, e->m_refractionIndex);
    case 148: return real(g, e->m_translucence);
    case 149: return real(g, e->m_selfIllumination);
    case 468: return real(g, e->m_reflectivity);
    case 93: return int32(g, e->m_illumination);
    case 94: return int32(g, e->m_channelFlags);
    case 282: return int32(g, e->m_mode);
    case 290: if (!integer(g, v)) return false; e->m_twoSided = v != 0; return true;
    }
    return true;
}

// Kinds kept as raw groups: everything after the shared groups goes to the store.
bool DxfReader::rawSpec(Cursor& c, std::uint32_t& begin, std::uint32_t& count, bool stopAtXdata)
{
    if (count != 0)
        return true; // already taken
    // The first group that gets here starts the range, and the rest is taken at once. The test of
    // count above makes a second call do nothing.
    std::size_t from = c.i;
    // fillObject has already stepped over the subclass marker in front of this group. It is
    // fetched back so that the stored groups show which subclass they belong to; the entity's own
    // marker is left out, as its groups have been handled.
    if (from > 0 && c.g[from - 1].code == 100 && trimmed(c.g[from - 1].text) != "AcDbEntity")
        --from;
    // With stopAtXdata the range ends before the first application name. Without it the range
    // starts out at the record's end, so codes from 1000 on are stored as ordinary data.
    std::size_t end = stopAtXdata ? c.i : c.n;
    while (end < c.n && c.g[end].code != 1001)
        ++end;
    Cursor pc{c.g, c.n, from};
    if (!poolGroups(pc, end, begin, count))
        return false;
    // Leaves the cursor on the last stored group. The caller's next step lands on the extended
    // data, if there is some, or ends the loop.
    c.i = end - 1;
    return true;
}

KIND(KvDbXrecord)
{
    if (sub != "AcDbXrecord" && !sub.empty())
        return true;
    const DxfGroup& g = c.cur();
    // A group 280 counts as the cloning flag only when it is the first group after the marker.
    // After that m_xrecordStarted is set, and a 280 is data like the others.
    if (e->m_dataCount == 0 && !m_xrecordStarted && g.code == 280 && sub == "AcDbXrecord") {
        m_xrecordStarted = true;
        return int32(g, e->m_cloning);
    }
    m_xrecordStarted = true;
    return rawSpec(c, e->m_dataBegin, e->m_dataCount, false);
}

KIND(KvDbProxyObject)
{
    return rawSpec(c, e->m_rawBegin, e->m_rawCount);
}

KIND(KvDbProxyEntity)
{
    return rawSpec(c, e->m_rawBegin, e->m_rawCount);
}

namespace {

// Proxy graphics: a size and a command count, then commands of a size and
// a type each; type 1 is the extents box (six doubles).
int proxyGraphicsKind(const std::vector<unsigned char>& data, KvDbExtents& extents)
{
    // Decides whether stored graphics are missing, a mere extents box or real drawing commands.
    // Fewer than 8 bytes cannot hold the size and command count at the front.
    if (data.size() < 8)
        return KvDbProxyEntity::kNoMetafile;
    // The numbers are copied out byte by byte because a command can start at an offset that is not
    // aligned for a 32-bit read. They are taken in the machine's own byte order.
    auto rd32 = [&](std::size_t at) {
        std::int32_t v;
        std::memcpy(&v, data.data() + at, 4);
        return v;
    };
    std::int32_t commands = rd32(4);
    std::size_t at = 8;
    int seen = 0;
    bool onlyExtents = true;
    for (std::int32_t k = 0; k < commands && at + 8 <= data.size(); ++k) {
        std::int32_t size = rd32(at), type = rd32(at + 4);
        // A size below 8 would not cover the command's own header, and 0 would keep the loop in
        // place; a size past the end would read beyond the data. Either one ends the walk, and the
        // commands before it still count.
        if (size < 8 || at + static_cast<std::size_t>(size) > data.size())
            break;
        // The box needs 56 bytes: 8 for the header and 48 for six doubles. If one of them is not
        // finite, the extents stay as they were, but the command still counts as a box. One such
        // command alone gives kBoundingBox; with a command of another type beside it the result is
        // kFullGraphics.
        if (type == 1 && size >= 8 + 48) {
            double v[6];
            std::memcpy(v, data.data() + at + 8, sizeof v);
            bool finite = true;
            for (double d : v)
                finite = finite && std::isfinite(d);
            if (finite) {
                extents = KvDbExtents();
                extents.addPoint({v[0], v[1], v[2]});
                extents.addPoint({v[3], v[4], v[5]});
            }
        } else {
            onlyExtents = false;
        }
        ++seen;
        at += static_cast<std::size_t>(size);
    }
    if (seen == 0)
        return KvDbProxyEntity::kNoMetafile;
    return onlyExtents ? KvDbProxyEntity::kBoundingBox : KvDbProxyEntity::kFullGraphics;
}

} // namespace

POST(KvDbProxyEntity)
{
    // A stored proxy names its class by number (group 91, counted from 500
    // over the class section) and carries its graphics in groups 92 and 310.
    if (e->m_dxfName == u"ACAD_PROXY_ENTITY") {
        const auto& pool = m_db.m_groups;
        std::size_t graphicsLeft = 0;
        bool inGraphics = false;
        for (std::uint32_t k = e->m_rawBegin; k < e->m_rawBegin + e->m_rawCount; ++k) {
            const KvDbRawGroup& r = pool[k];
            // Class 500 is the first class of the class section and 503 the fourth, in place 3.
            // The list is in file order, and a number beyond it leaves the class name that
            // readEntity gave. The class section must have been read before.
            if (r.code == 91 && r.integer >= 500 && static_cast<std::size_t>(r.integer - 500) < m_db.m_classes.size())
                e->m_className = m_db.m_classes[static_cast<std::size_t>(r.integer - 500)].className;
            else if (r.code == 92 && m_graphics.empty() && !inGraphics) {
                graphicsLeft = static_cast<std::size_t>(std::max<std::int64_t>(r.integer, 0));
                inGraphics = graphicsLeft > 0;
            } else if (r.code == 310 && inGraphics) {
                bool ok = true;
                std::vector<unsigned char> bytes;
                // A binary file holds the bytes themselves, a text file holds them as hexadecimal
                // digits, which can be wrong and are checked.
                if (m_scan.isBinary())
                    bytes.assign(r.text.begin(), r.text.end());
                else
                    bytes = hexBytes(r.text, ok);
                if (!ok)
                    return fail(Kv::eDxfBadNumber, r.line, "binary data that is not hexadecimal");
                m_graphics.insert(m_graphics.end(), bytes.begin(), bytes.end());
                // Compares the bytes collected with the announced size, so a later group 310 that
                // belongs to other data is not added.
                if (m_graphics.size() >= graphicsLeft)
                    inGraphics = false;
            } else if (r.code != 310) {
                inGraphics = false;
            }
        }
    }
    // A vector that was moved from may hold anything, so it is cleared for the next record. The
    // kind is worked out for every proxy entity, also for one whose graphics fillObject collected
    // from the entity's own groups.
    e->m_graphics = std::move(m_graphics);
    m_graphics.clear();
    e->m_graphicsKind = proxyGraphicsKind(e->m_graphics, e->m_extents);
    return true;
}

template <class T> bool DxfReader::fillObject(T* obj, bool)
{
    // Walks through the record once and offers each group in a fixed order: extended data,
    // subclass marker, owner, shared object groups, shared entity groups, stored graphics and last
    // the kind itself. The first taker ends the search. resetRecordState must have run before,
    // since the handlers keep their notes in members of the reader.
    obj->m_line = m_recLine;
    Cursor c{m_rec.data(), m_recSize, 0};
    std::string_view sub;
    bool entitySub = true; // no subclass yet, or the entity's own
    std::size_t graphicsLeft = 0;
    for (; c.i < c.n; ++c.i) {
        const DxfGroup& g = c.cur();
        // Codes from 1000 on are extended data, except in an Xrecord, where they can be part of
        // the contents.
        if (g.code >= 1000 && !std::is_same_v<T, KvDbXrecord>) {
            if (g.code != 1001)
                return fail(Kv::eDxfSyntaxError, g.line,
                            "extended data must start with an application name (group code 1001)");
            // Nothing is left after the extended data, so the loop ends here. post must be called
            // on this way out too, or an object with extended data would miss its checks and its
            // move to world coordinates.
            return takeXdata(obj, c) && post(obj);
        }
        if (g.code == 100) {
            sub = trimmed(g.text);
            // From the first marker other than the entity's own, the shared entity codes are no
            // longer tried and go to the kind.
            entitySub = sub == "AcDbEntity";
            continue;
        }
        // A 330 before the first marker is the owner. It is taken directly here, ahead of the
        // shared handler.
        if (g.code == 330 && sub.empty() && !m_ownerSeen) {
            m_ownerSeen = true;
            if (!handleOf(g, m_ownerHandle))
                return false;
            continue;
        }
        bool handled = false;
        if (commonObjectCode(g.code)) {
            if (!commonObjectGroup(obj, c, handled))
                return false;
            if (handled)
                continue;
        }
        if constexpr (std::is_base_of_v<KvDbEntity, T>) {
            if (entitySub && commonEntityCode(g.code)) {
                if (!commonEntityGroup(obj, c, handled))
                    return false;
                if (handled)
                    continue;
            }
            if (entitySub && !sub.empty()) {
                // Graphics that the writer stored for readers without the class.
                if (g.code == 92 || g.code == 160) {
                    std::int64_t v = 0;
                    if (!integer(g, v))
                        return false;
                    // A negative size counts as no graphics, so the chunks that follow are
                    // skipped.
                    graphicsLeft = v > 0 ? static_cast<std::size_t>(v) : 0;
                    continue;
                }
                if (g.code == 310) {
                    // Whole chunks are added while fewer bytes than announced are there. With 300
                    // announced and chunks of 127 bytes, the first three are taken and give 381
                    // bytes; a fourth is ignored.
                    if (graphicsLeft > m_graphics.size()) {
                        bool ok = true;
                        if (m_scan.isBinary()) {
                            m_graphics.insert(m_graphics.end(), g.text.begin(), g.text.end());
                        } else {
                            auto bytes = hexBytes(g.text, ok);
                            if (!ok)
                                return fail(Kv::eDxfBadNumber, g.line, "binary data that is not hexadecimal");
                            m_graphics.insert(m_graphics.end(), bytes.begin(), bytes.end());
                        }
                    }
                    continue;
                }
            }
        }
        if (!kindGroup(obj, c, sub))
            return false;
    }
    return post(obj);
}

void DxfReader::resetRecordState()
{
    // These members carry notes from one handler to another within a record, so they are reset
    // before the next one; a block name left over would otherwise be linked to an entity that has
    // none. The open polyline and insert are not reset here because they last over several
    // records.
    m_ownerSeen = false;
    m_ownerHandle = 0;
    m_paperSpace = false;
    m_graphics.clear();
    m_blockName.clear();
    // SIZE_MAX means that the file announced no count. 0 could not serve, as it is a count that a
    // file can give and that has to be checked.
    m_count72 = m_count73 = m_count74 = SIZE_MAX;
    m_embedded = false;
    m_entryHandles.clear();
    if (!m_seenCodes.empty())
        m_seenCodes.clear();
    if (!m_matrixFill.empty())
        m_matrixFill.clear();
    m_xrecordStarted = false;
    // Bytes before this record are not needed again while reading.
    if (m_recLine > 0)
        m_scan.releaseBefore(m_recStart);
}

template <class T> bool DxfReader::buildEntity(std::unique_ptr<KvDbEntity>& out)
{
    // The entity gets its database before its groups are read, and belongs to this function until
    // it is complete. If reading fails it is destroyed here and does not reach the database.
    auto p = std::make_unique<T>();
    p->m_database = &m_db;
    if (!fillObject(p.get(), true))
        return false;
    out = std::move(p);
    return true;
}

namespace {

// Looks ahead for a value that decides which class to build, before the groups are handed out. The
// first group with the code counts. If there is none, out keeps the caller's default.
bool recordInt(std::span<const DxfGroup> rec, int code, std::int64_t& out)
{
    for (const DxfGroup& g : rec)
        if (g.code == code)
            return dxfGroupInt(g, out);
    return false;
}

} // namespace

bool DxfReader::readEntity(KvDbBlockTableRecord* owner)
{
    resetRecordState();
    std::string_view t = m_recType;
    std::unique_ptr<KvDbEntity> e;
    bool ok = false;
    if (t == "LINE" || t == "3DLINE") ok = buildEntity<KvDbLine>(e);
    else if (t == "CIRCLE") ok = buildEntity<KvDbCircle>(e);
    else if (t == "ARC") ok = buildEntity<KvDbArc>(e);
    else if (t == "ELLIPSE") ok = buildEntity<KvDbEllipse>(e);
    else if (t == "SPLINE") ok = buildEntity<KvDbSpline>(e);
    else if (t == "LWPOLYLINE") ok = buildEntity<KvDbPolyline>(e);
    else if (t == "POLYLINE") {
        // One record name covers four classes, told apart by the flags. The order of the tests
        // decides when several bits are set: 64 for a polyface mesh wins over 16 for a polygon
        // mesh and 8 for a 3D polyline, and none of them gives a 2D polyline.
        std::int64_t flags = 0;
        recordInt(record(), 70, flags);
        if (flags & 64) ok = buildEntity<KvDbPolyFaceMesh>(e);
        else if (flags & 16) ok = buildEntity<KvDbPolygonMesh>(e);
        else if (flags & 8) ok = buildEntity<KvDb3dPolyline>(e);
        else ok = buildEntity<KvDb2dPolyline>(e);
    }
    else if (t == "VERTEX") ok = buildEntity<KvDbVertex>(e);
    else if (t == "SEQEND") ok = buildEntity<KvDbSequenceEnd>(e);
    else if (t == "POINT") ok = buildEntity<KvDbPoint>(e);
    else if (t == "3DFACE") ok = buildEntity<KvDbFace>(e);
    else if (t == "SOLID") ok = buildEntity<KvDbSolid>(e);
    else if (t == "TRACE") ok = buildEntity<KvDbTrace>(e);
    else if (t == "SHAPE") ok = buildEntity<KvDbShape>(e);
    else if (t == "TEXT") ok = buildEntity<KvDbText>(e);
    else if (t == "ATTRIB") ok = buildEntity<KvDbAttribute>(e);
    else if (t == "ATTDEF") ok = buildEntity<KvDbAttributeDefinition>(e);
    else if (t == "MTEXT") ok = buildEntity<KvDbMText>(e);
    else if (t == "INSERT") {
        // Without the two groups the insert is a single one, 1 x 1. A record with 3 columns and no
        // row count gives 3 x 1 and becomes a multiple insert.
        std::int64_t cols = 1, rows = 1;
        recordInt(record(), 70, cols);
        recordInt(record(), 71, rows);
        ok = (cols > 1 || rows > 1) ? buildEntity<KvDbMInsertBlock>(e) : buildEntity<KvDbBlockReference>(e);
    }
    else if (t == "DIMENSION") ok = buildEntity<KvDbDimension>(e);
    else if (t == "LEADER") ok = buildEntity<KvDbLeader>(e);
    else if (t == "TOLERANCE") ok = buildEntity<KvDbFcf>(e);
    else if (t == "HATCH") ok = buildEntity<KvDbHatch>(e);
    else if (t == "RAY") ok = buildEntity<KvDbRay>(e);
    else if (t == "XLINE") ok = buildEntity<KvDbXline>(e);
    else if (t == "MESH") ok = buildEntity<KvDbSubDMesh>(e);
    else if (t == "IMAGE") ok = buildEntity<KvDbRasterImage>(e);
    else if (t == "OLE2FRAME") ok = buildEntity<KvDbOle2Frame>(e);
    else if (t == "LIGHT") ok = buildEntity<KvDbLight>(e);
    else if (t == "3DSOLID") ok = buildEntity<KvDb3dSolid>(e);
    else if (t == "BODY") ok = buildEntity<KvDbBody>(e);
    else if (t == "REGION") ok = buildEntity<KvDbRegion>(e);
    else if (t == "VIEWPORT") ok = buildEntity<KvDbViewport>(e);
    else {
        // A record name the library does not know is no error. Its groups are kept as they are,
        // and the class name comes from the class section if that lists the record name, otherwise
        // from the record name itself.
        auto p = std::make_unique<KvDbProxyEntity>();
        p->m_database = &m_db;
        p->m_dxfName = dxfDecodeText(t);
        auto it = m_classByDxfName.find(std::string(t));
        p->m_className = it != m_classByDxfName.end() ? m_db.m_classes[it->second].className : p->m_dxfName;
        ok = fillObject(p.get(), true);
        e = std::move(p);
    }
    if (!ok)
        return false;
    countInstance(t);
    return placeEntity(std::move(e), owner, t);
}

// Meshes announce their sizes: a polygon mesh has m x n vertices, and
// every index of a polyface face names one of the vertices read before it.
bool DxfReader::closeComplex()
{
    // The pointers are cleared before the checks, so a second call finds nothing open and returns
    // true. The calls come at the end of sequence, before the next ordinary entity and at the end
    // of a block or section; a polyline without an end of sequence is so checked as well.
    KvDbComplexEntity* c = m_openComplex;
    m_openComplex = nullptr;
    m_openInsert = nullptr;
    if (!c)
        return true;
    if (auto* mesh = KvDbPolygonMesh::cast(c)) {
        // Vertices made by smoothing the surface (flag 8) come on top of the m x n frame.
        std::uint64_t expected = static_cast<std::uint64_t>(std::max(0, mesh->m_mCount)) *
                                 static_cast<std::uint64_t>(std::max(0, mesh->m_nCount));
        std::uint64_t frame = 0;
        for (KvDbObjectId id : c->m_vertices)
            if (!(static_cast<KvDbVertex*>(KvDbObjectIdAccess::get(id))->m_flags & 8))
                ++frame;
        if (expected != frame)
            return fail(Kv::eDxfCountMismatch, c->m_line,
                        "the polygon mesh announces " + std::to_string(mesh->m_mCount) + " x " +
                            std::to_string(mesh->m_nCount) + " vertices but holds " + std::to_string(frame));
    } else if (KvDbPolyFaceMesh::cast(c)) {
        // Counts the vertices met so far, since a face may name only those before it. With 4
        // vertices read, a face corner of 5 or -5 fails, while 0 passes as an unused corner.
        long vertices = 0;
        for (KvDbObjectId id : c->m_vertices) {
            auto* v = static_cast<KvDbVertex*>(KvDbObjectIdAccess::get(id));
            if (!v->isFaceRecord()) {
                ++vertices;
                continue;
            }
            for (int k = 0; k < 4; ++k)
                if (std::abs(static_cast<long>(v->m_face[k])) > vertices)
                    return fail(Kv::eDxfCountMismatch, v->m_line,
                                "a face of the polyface mesh names vertex " + std::to_string(v->m_face[k]) +
                                    " of " + std::to_string(vertices));
        }
    }
    return true;
}

bool DxfReader::placeEntity(std::unique_ptr<KvDbEntity> ent, KvDbBlockTableRecord* owner, std::string_view type)
{
    // Owner handles count too, even where the object is missing: a new handle given in finish()
    // must not match one that the file mentions.
    if (m_ownerHandle > m_maxHandle)
        m_maxHandle = m_ownerHandle;
    if (ent->m_handle.value() > m_maxHandle)
        m_maxHandle = ent->m_handle.value();
    if (ent->m_layer.isNull())
        ent->m_layer = layerId("0"); // an entity without a layer is on layer 0
    if (type == "VERTEX") {
        // Vertices and attributes go to the open polyline or insert, not into the entity list of
        // the block, so a walk over the block does not meet them by themselves.
        if (!m_openComplex)
            return fail(Kv::eDxfSyntaxError, m_recLine, "a vertex outside a polyline");
        KvDbEntity* v = adopt(std::move(ent));
        v->m_owner = m_openComplex->objectId();
        m_openComplex->m_vertices.push_back(v->objectId());
        return true;
    }
    if (type == "ATTRIB") {
        if (!m_openInsert)
            return fail(Kv::eDxfSyntaxError, m_recLine, "an attribute outside a block reference");
        KvDbEntity* a = adopt(std::move(ent));
        a->m_owner = m_openInsert->objectId();
        m_openInsert->m_attributes.push_back(a->objectId());
        return true;
    }
    if (type == "SEQEND") {
        KvDbEntity* s = adopt(std::move(ent));
        // The end of sequence belongs to the polyline if one is open, otherwise to the insert.
        // closeComplex then ends both.
        if (m_openComplex) {
            s->m_owner = m_openComplex->objectId();
            m_openComplex->m_seqEnd = s->objectId();
        } else if (m_openInsert) {
            s->m_owner = m_openInsert->objectId();
            m_openInsert->m_seqEnd = s->objectId();
        } else {
            return fail(Kv::eDxfSyntaxError, m_recLine, "an end of sequence without a polyline or block reference");
        }
        return closeComplex();
    }
    // An ordinary entity ends the polyline or insert that was open. This comes before the new
    // entity is adopted and can itself be opened below.
    if (!closeComplex())
        return false;
    KvDbBlockTableRecord* target = owner;
    if (m_paperSpace && owner == m_openOwner) {
        // The entity section holds model space and the active paper space.
        target = blockRecord("*Paper_Space", true, m_recLine);
    }
    KvDbEntity* e = adopt(std::move(ent));
    e->m_owner = target->objectId();
    target->m_entities.push_back(e->objectId());
    if (type == "POLYLINE")
        m_openComplex = static_cast<KvDbComplexEntity*>(e);
    else if (type == "INSERT") {
        // An insert takes attributes only if its group 66 says that some follow; without it an
        // attribute record after the insert is an error. A polyline needs no such group.
        std::int64_t follow = 0;
        if (recordInt(record(), 66, follow) && follow)
            m_openInsert = static_cast<KvDbBlockReference*>(e);
    }
    return true;
}

KvDbBlockTableRecord* DxfReader::blockRecord(std::string_view name, bool create, std::uint32_t line)
{
    // Finds a block by its folded name, or creates a record for one that the table does not list,
    // so a block definition can stand without a table entry. A new record must be entered in the
    // table's list, in m_blocks and in m_names, or one of the ways to find it would miss it.
    std::string key = dxfNameKey(name);
    auto it = m_blocks.find(key);
    if (it != m_blocks.end())
        return it->second;
    if (!create)
        return nullptr;
    auto* table = tableFor("BLOCK_RECORD", true);
    auto rec = std::make_unique<KvDbBlockTableRecord>();
    rec->m_name = dxfDecodeText(name);
    rec->m_line = line;
    KvDbBlockTableRecord* raw = adopt(std::move(rec));
    raw->m_owner = table->objectId();
    table->m_records.push_back(raw->objectId());
    m_blocks.emplace(key, raw);
    m_names[table].emplace(key, raw->objectId());
    return raw;
}

KvDbObjectId DxfReader::layerId(std::string_view name)
{
    std::string key = dxfNameKey(name);
    auto it = m_layers.find(key);
    if (it != m_layers.end())
        return it->second;
    // Layers used by entities but missing from the table exist with default values.
    auto* table = tableFor("LAYER", true);
    auto rec = std::make_unique<KvDbLayerTableRecord>();
    rec->m_name = dxfDecodeText(name);
    rec->m_color.setColorIndex(7);
    rec->m_line = m_recLine;
    KvDbLayerTableRecord* raw = adopt(std::move(rec));
    raw->m_owner = table->objectId();
    table->m_records.push_back(raw->objectId());
    // Entered in both maps: m_layers for the quick look-up above and m_names for the look-up by
    // table. A second use of the name then finds the same record.
    m_layers.emplace(key, raw->objectId());
    m_names[table].emplace(key, raw->objectId());
    return raw->objectId();
}

KvDbObjectId DxfReader::namedRecordId(KvDbSymbolTable* table, std::string_view name)
{
    // Only looks up and creates nothing: an unknown name gives a null id, where layerId would make
    // a new record.
    auto t = m_names.find(table);
    if (t == m_names.end())
        return {};
    auto it = t->second.find(dxfNameKey(name));
    return it == t->second.end() ? KvDbObjectId() : it->second;
}

KvDbSymbolTable* DxfReader::tableFor(std::string_view name, bool create)
{
    // The order of this list is tied to the switch below, which picks the class by position. A
    // table added in the middle must be added at the same place there, and the last entry is the
    // default case.
    struct Slot { const char* name; KvDbObjectId KvDbDatabase::*id; } slots[] = {
        {"BLOCK_RECORD", &KvDbDatabase::m_blockTable}, {"LAYER", &KvDbDatabase::m_layerTable},
        {"LTYPE", &KvDbDatabase::m_linetypeTable},     {"STYLE", &KvDbDatabase::m_textStyleTable},
        {"UCS", &KvDbDatabase::m_ucsTable},            {"VIEW", &KvDbDatabase::m_viewTable},
        {"VPORT", &KvDbDatabase::m_viewportTable},     {"APPID", &KvDbDatabase::m_regAppTable},
        {"DIMSTYLE", &KvDbDatabase::m_dimStyleTable},
    };
    for (auto& s : slots) {
        if (name != s.name)
            continue;
        KvDbObjectId& id = m_db.*(s.id);
        // id is a reference to the database's own member, so storing the new table's id in it
        // below makes the next call return the same table.
        if (!id.isNull())
            return static_cast<KvDbSymbolTable*>(KvDbObjectIdAccess::get(id));
        if (!create)
            return nullptr;
        std::unique_ptr<KvDbSymbolTable> t;
        switch (&s - slots) {
        case 0: t = std::make_unique<KvDbBlockTable>(); break;
        case 1: t = std::make_unique<KvDbLayerTable>(); break;
        case 2: t = std::make_unique<KvDbLinetypeTable>(); break;
        case 3: t = std::make_unique<KvDbTextStyleTable>(); break;
        case 4: t = std::make_unique<KvDbUCSTable>(); break;
        case 5: t = std::make_unique<KvDbViewTable>(); break;
        case 6: t = std::make_unique<KvDbViewportTable>(); break;
        case 7: t = std::make_unique<KvDbRegAppTable>(); break;
        default: t = std::make_unique<KvDbDimStyleTable>(); break;
        }
        t->m_line = m_recLine;
        KvDbSymbolTable* raw = adopt(std::move(t));
        id = raw->objectId();
        return raw;
    }
    return nullptr;
}

bool DxfReader::readTableRecord()
{
    resetRecordState();
    std::string_view t = m_recType;
    // The table is chosen by the record's own type, not by the name of the table around it. For an
    // unknown type it is null, and the branch for unknown types returns before it is used.
    KvDbSymbolTable* table = tableFor(t, true);
    std::unique_ptr<KvDbSymbolTableRecord> rec;
    bool ok = false;
    // The argument is a null pointer that carries nothing but the type to build; it is not
    // followed. The lambda leaves its result in ok and rec.
    auto build = [&](auto* tag) {
        using R = std::remove_pointer_t<decltype(tag)>;
        auto p = std::make_unique<R>();
        p->m_database = &m_db;
        ok = fillObject(p.get(), false);
        rec = std::move(p);
    };
    if (t == "LAYER") build(static_cast<KvDbLayerTableRecord*>(nullptr));
    else if (t == "LTYPE") build(static_cast<KvDbLinetypeTableRecord*>(nullptr));
    else if (t == "STYLE") build(static_cast<KvDbTextStyleTableRecord*>(nullptr));
    else if (t == "UCS") build(static_cast<KvDbUCSTableRecord*>(nullptr));
    else if (t == "VIEW") build(static_cast<KvDbViewTableRecord*>(nullptr));
    else if (t == "VPORT") build(static_cast<KvDbViewportTableRecord*>(nullptr));
    else if (t == "APPID") build(static_cast<KvDbRegAppTableRecord*>(nullptr));
    else if (t == "DIMSTYLE") build(static_cast<KvDbDimStyleTableRecord*>(nullptr));
    else if (t == "BLOCK_RECORD") build(static_cast<KvDbBlockTableRecord*>(nullptr));
    else {
        // A table kind this library does not know: kept as a raw object.
        auto p = std::make_unique<KvDbProxyObject>();
        p->m_database = &m_db;
        p->m_dxfName = dxfDecodeText(t);
        p->m_className = p->m_dxfName;
        if (!fillObject(p.get(), false))
            return false;
        adopt(std::move(p));
        return true;
    }
    if (!ok)
        return false;
    if (rec->m_handle.value() > m_maxHandle)
        m_maxHandle = rec->m_handle.value();
    std::string key = dxfNameKey(rec->m_name);
    if (t == "BLOCK_RECORD") {
        // Blocks are found by name from here on, so a block record must have one, and the folded
        // name must be new.
        if (rec->m_name.empty())
            return fail(Kv::eDxfSyntaxError, m_recLine, "a block record without a name");
        if (m_blocks.count(key))
            return fail(Kv::eDxfSyntaxError, m_recLine, "the block record \"" + key + "\" appears twice");
    }
    KvDbSymbolTableRecord* raw = adopt(std::move(rec));
    raw->m_owner = table->objectId();
    table->m_records.push_back(raw->objectId());
    // emplace keeps the entry that is there. Of two records with one name, the first stays the one
    // that is found by name, and both are in the table.
    m_names[table].emplace(key, raw->objectId());
    if (t == "LAYER") {
        m_layers.emplace(key, raw->objectId());
        // Kept for the end of the reading, when the linetype table is complete wherever it stood.
        if (!m_blockName.empty())
            m_layerLinetypes.emplace_back(static_cast<KvDbLayerTableRecord*>(raw), m_blockName);
    } else if (t == "BLOCK_RECORD") {
        m_blocks.emplace(key, static_cast<KvDbBlockTableRecord*>(raw));
    }
    return true;
}

bool DxfReader::readTables()
{
    while (readRecord()) {
        if (isType("ENDSEC"))
            return true;
        if (!isType("TABLE"))
            return fail(Kv::eDxfSyntaxError, m_recLine, "expected a table, found \"" + std::string(m_recType) + "\"");
        std::string_view name;
        for (const DxfGroup& g : record())
            if (g.code == 2) {
                name = trimmed(g.text);
                break;
            }
        // Null for a table the library does not know. Its own record is then skipped, but the
        // records inside are still read and kept raw.
        KvDbSymbolTable* table = tableFor(name, true);
        if (table) {
            resetRecordState();
            if (!fillObject(table, false))
                return false;
            if (table->m_handle.value() > m_maxHandle)
                m_maxHandle = table->m_handle.value();
        }
        std::uint32_t start = m_recLine;
        for (;;) {
            // No record can mean an error that is already noted or the end of the file. In the
            // first case the status stands; in the second the message points to the line where the
            // table began.
            if (!readRecord())
                return m_status != Kv::eOk ? false
                                           : fail(Kv::eDxfTruncated, start, "the table \"" + std::string(name) +
                                                                                "\" is never closed");
            if (isType("ENDTAB"))
                break;
            // These records cannot be part of a table. Stopping here gives the place where the end
            // is missing, instead of a stray error further on.
            if (isType("ENDSEC") || isType("EOF") || isType("TABLE"))
                return fail(Kv::eDxfSyntaxError, m_recLine,
                            "the table \"" + std::string(name) + "\" is not closed before this record");
            if (!readTableRecord())
                return false;
        }
    }
    return m_status != Kv::eOk ? false : fail(Kv::eDxfTruncated, m_lastLine, "the file ends inside the table section");
}

bool DxfReader::readBlocks()
{
    // The block between its BLOCK and its ENDBLK, null outside. The errors about nested, unopened
    // and unclosed blocks follow from it.
    KvDbBlockTableRecord* current = nullptr;
    while (readRecord()) {
        if (isType("ENDSEC")) {
            if (current)
                return fail(Kv::eDxfSyntaxError, m_recLine, "the section ends inside a block definition");
            return true;
        }
        if (isType("BLOCK")) {
            if (current)
                return fail(Kv::eDxfSyntaxError, m_recLine, "a block definition starts inside another");
            if (!closeComplex())
                return false;
            std::string_view name, altName;
            int flags = 0;
            KvGePoint3d base;
            std::u16string path, description;
            std::uint64_t handle = 0;
            Cursor c{m_rec.data(), m_recSize, 0};
            // The BLOCK record does not become an object of its own. Its values are read here and
            // copied to the block's table record, so it does not go through fillObject.
            for (; c.i < c.n; ++c.i) {
                const DxfGroup& g = c.cur();
                switch (g.code) {
                case 2: name = trimmed(g.text); break;
                case 3: altName = trimmed(g.text); break;
                case 70: if (!int32(g, flags)) return false; break;
                case 10: if (!readPoint(c, base)) return false; break;
                case 1: path = text(g); break;
                case 4: description = text(g); break;
                case 5: if (!handleOf(g, handle)) return false; break;
                default: break;
                }
            }
            // Group 3 repeats the name and serves when group 2 is missing or empty.
            if (name.empty())
                name = altName;
            if (name.empty())
                return fail(Kv::eDxfSyntaxError, m_recLine, "a block definition without a name");
            if (handle > m_maxHandle)
                m_maxHandle = handle;
            current = blockRecord(name, true, m_recLine);
            // The flag is set when a BLOCK record has been seen. A record from the table, or one
            // made earlier by name, does not have it yet, so only a second definition fails.
            if (current->m_sawBlockEntity)
                return fail(Kv::eDxfSyntaxError, m_recLine, "the block \"" + std::string(name) + "\" is defined twice");
            current->m_sawBlockEntity = true;
            current->m_blockFlags = flags;
            current->m_origin = base;
            current->m_path = std::move(path);
            current->m_description = std::move(description);
            continue;
        }
        if (isType("ENDBLK")) {
            if (!current)
                return fail(Kv::eDxfSyntaxError, m_recLine, "the end of a block that was never started");
            std::int64_t h = 0;
            // The end record is not kept either; its handle still raises m_maxHandle so that it is
            // not given out again.
            for (const DxfGroup& g : record())
                if (g.code == 5) {
                    std::uint64_t v = 0;
                    if (!handleOf(g, v))
                        return false;
                    h = static_cast<std::int64_t>(v);
                }
            if (static_cast<std::uint64_t>(h) > m_maxHandle)
                m_maxHandle = static_cast<std::uint64_t>(h);
            // The last polyline of the block is checked while the block is still open, as no
            // further entity would trigger it.
            if (!closeComplex())
                return false;
            current = nullptr;
            continue;
        }
        if (!current)
            return fail(Kv::eDxfSyntaxError, m_recLine,
                        "the entity \"" + std::string(m_recType) + "\" is outside a block definition");
        if (!readEntity(current))
            return false;
    }
    return m_status != Kv::eOk ? false : fail(Kv::eDxfTruncated, m_lastLine, "the file ends inside the block section");
}

bool DxfReader::readEntities()
{
    KvDbBlockTableRecord* model = blockRecord("*Model_Space", true, m_recLine);
    // Marks the entity section for placeEntity, which moves an entity flagged for paper space out
    // of model space only when this is its owner.
    m_openOwner = model;
    while (readRecord()) {
        // The section's end also ends a polyline that is still open, and its check decides the
        // result.
        if (isType("ENDSEC"))
            return closeComplex();
        if (!readEntity(model))
            return false;
    }
    return m_status != Kv::eOk ? false
                               : fail(Kv::eDxfTruncated, m_lastLine, "the file ends inside the entity section");
}

bool DxfReader::readObject()
{
    resetRecordState();
    std::string_view t = m_recType;
    KvDbObject* obj = nullptr;
    auto build = [&](auto* tag) -> bool {
        using R = std::remove_pointer_t<decltype(tag)>;
        auto p = std::make_unique<R>();
        p->m_database = &m_db;
        if (!fillObject(p.get(), false))
            return false;
        obj = adopt(std::move(p));
        return true;
    };
    bool ok;
    if (t == "DICTIONARY" || t == "ACDBDICTIONARYWDFLT") {
        ok = build(static_cast<KvDbDictionary*>(nullptr));
        // This record type counts as a dictionary with a default even if no group 340 names the
        // default object.
        if (ok && t == "ACDBDICTIONARYWDFLT")
            static_cast<KvDbDictionary*>(obj)->m_withDefault = true;
    }
    else if (t == "XRECORD") ok = build(static_cast<KvDbXrecord*>(nullptr));
    else if (t == "MATERIAL") ok = build(static_cast<KvDbMaterial*>(nullptr));
    else if (t == "SUN") ok = build(static_cast<KvDbSun*>(nullptr));
    else if (t == "LAYOUT") ok = build(static_cast<KvDbLayout*>(nullptr));
    else {
        auto p = std::make_unique<KvDbProxyObject>();
        p->m_database = &m_db;
        p->m_dxfName = dxfDecodeText(t);
        auto it = m_classByDxfName.find(std::string(t));
        p->m_className = it != m_classByDxfName.end() ? m_db.m_classes[it->second].className : p->m_dxfName;
        ok = fillObject(p.get(), false);
        if (ok)
            obj = adopt(std::move(p));
    }
    if (!ok)
        return false;
    if (obj->m_handle.value() > m_maxHandle)
        m_maxHandle = obj->m_handle.value();
    // Objects name their owners themselves, so the link comes from the handle in the record. It is
    // not strict: an owner that does not exist leaves the object without one. m_fileOwned
    // remembers the object for the search for ownership cycles in finish().
    fix(obj->m_owner, m_ownerHandle, m_recLine);
    m_fileOwned.push_back(obj);
    if ((t == "DICTIONARY" || t == "ACDBDICTIONARYWDFLT") && m_firstDictionary) {
        // The first dictionary of the object section is the root of named objects.
        m_firstDictionary = false;
        m_db.m_namedObjects = obj->objectId();
    }
    countInstance(t);
    return true;
}

bool DxfReader::readObjects()
{
    while (readRecord()) {
        if (isType("ENDSEC"))
            return true;
        if (!readObject())
            return false;
    }
    return m_status != Kv::eOk ? false
                               : fail(Kv::eDxfTruncated, m_lastLine, "the file ends inside the object section");
}

bool DxfReader::readClasses()
{
    while (readRecord()) {
        if (isType("ENDSEC"))
            return true;
        if (!isType("CLASS"))
            return fail(Kv::eDxfSyntaxError, m_recLine, "expected a class, found \"" + std::string(m_recType) + "\"");
        KvDbFileClass cls;
        std::string dxfName;
        for (const DxfGroup& g : record()) {
            std::int64_t v = 0;
            switch (g.code) {
            case 1: dxfName.assign(trimmed(g.text)); cls.dxfName = text(g); break;
            case 2: cls.className = dxfDecodeText(trimmed(g.text)); break;
            case 3: cls.appName = text(g); break;
            case 90: if (!integer(g, v)) return false; cls.proxyFlags = static_cast<int>(v); break;
            case 91: if (!integer(g, v)) return false; cls.fileInstanceCount = static_cast<int>(v); break;
            case 280: if (!integer(g, v)) return false; cls.wasAProxy = v != 0; break;
            case 281: if (!integer(g, v)) return false; cls.isEntity = v != 0; break;
            default: break;
            }
        }
        // Announces the class under its name, parent and flags while cls still holds its texts;
        // they are moved away further down. A class without a name cannot be announced but still
        // gets its place in the list.
        if (!cls.className.empty())
            newKvRxClass(cls.className.c_str(), cls.isEntity ? u"KvDbEntity" : u"KvDbObject", cls.proxyFlags, nullptr,
                         cls.dxfName.c_str(), cls.appName.c_str());
        // The size before the push is the place this class will take. Each class record must add
        // one entry, in file order, because stored proxies name their class by position. If a
        // record name appears twice, the first class stays the one found by it.
        m_classByDxfName.emplace(dxfName, m_db.m_classes.size());
        m_db.m_classes.push_back(std::move(cls));
    }
    return m_status != Kv::eOk ? false
                               : fail(Kv::eDxfTruncated, m_lastLine, "the file ends inside the class section");
}

// Leaves the records unread until the section's end. A missing end is reported at the line where
// the section began, since the end of the file would say little.
bool DxfReader::skipSection()
{
    std::uint32_t start = m_recLine;
    while (readRecord())
        if (isType("ENDSEC"))
            return true;
    return m_status != Kv::eOk ? false : fail(Kv::eDxfTruncated, start, "a section is never closed");
}

bool DxfReader::readHeader()
{
    // The whole header is one record, because no group 0 stands between its variables. Group 0 of
    // the array is the section's name, so the walk starts at 1. A group 9 names a variable and the
    // groups after it are its values.
    Cursor c{m_rec.data(), m_recSize, 1};
    std::string_view var;
    for (; c.i < c.n; ++c.i) {
        const DxfGroup& g = c.cur();
        if (g.code == 9) {
            var = trimmed(g.text);
            continue;
        }
        std::int64_t v = 0;
        double d = 0;
        // The code is tested with the name, so a value of an unexpected kind is ignored like a
        // variable the library has no use for.
        if (var == "$ACADVER" && g.code == 1) {
            std::string_view name = trimmed(g.text);
            m_db.m_versionName = dxfDecodeText(name);
            m_db.m_version = versionOf(name);
        } else if (var == "$HANDSEED" && g.code == 5) {
            std::uint64_t h = 0;
            if (!handleOf(g, h))
                return false;
            // The next free handle according to the file. finish() does not rely on it alone but
            // compares it with the handles really used.
            m_db.m_nextHandle = h;
        } else if ((var == "$INSUNITS" || var == "$LUNITS" || var == "$LUPREC" || var == "$MEASUREMENT") &&
                   g.code == 70) {
            if (!integer(g, v))
                return false;
            if (var == "$INSUNITS") m_db.m_insunits = static_cast<std::int16_t>(v);
            else if (var == "$LUNITS") m_db.m_lunits = static_cast<std::int16_t>(v);
            else if (var == "$LUPREC") m_db.m_luprec = static_cast<std::int16_t>(v);
            else m_db.m_measurement = static_cast<int>(v);
        } else if ((var == "$EXTMIN" || var == "$EXTMAX" || var == "$INSBASE") && g.code == 10) {
            KvGePoint3d p;
            // Takes Y and Z with the X and leaves the cursor on the last of them, so the next step
            // reaches the next variable.
            if (!readPoint(c, p))
                return false;
            (var == "$EXTMIN" ? m_db.m_extmin : var == "$EXTMAX" ? m_db.m_extmax : m_db.m_insbase) = p;
        } else if ((var == "$TDCREATE" || var == "$TDUPDATE") && g.code == 40) {
            if (!real(g, d))
                return false;
            (var == "$TDCREATE" ? m_db.m_tdcreate : m_db.m_tdupdate) = KvDbDate::fromJulian(d);
        } else if (var == "$FINGERPRINTGUID" && g.code == 2) {
            m_db.m_fingerprintGuid = text(g);
        } else if (var == "$VERSIONGUID" && g.code == 2) {
            m_db.m_versionGuid = text(g);
        } else if (var == "$DWGCODEPAGE" && g.code == 3) {
            m_db.m_codePage = text(g);
        } else if ((var == "$LATITUDE" || var == "$LONGITUDE" || var == "$NORTHDIRECTION") && g.code == 40) {
            if (!real(g, d))
                return false;
            (var == "$LATITUDE" ? m_db.m_latitude : var == "$LONGITUDE" ? m_db.m_longitude : m_db.m_northDirection) = d;
        }
    }
    return true;
}

namespace {

bool isFile(const std::string& path)
{
    // A folder of that name does not count, and neither does an empty path.
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

// An external reference counts as found when its file exists as the path
// says, beside the drawing, or by its bare name beside the drawing; its
// drawing is not read here (the caller opens it).
KvDb::XrefStatus DxfReader::xrefFileStatus(const std::u16string& path) const
{
    // Paths in drawings mostly use backslashes, which are turned into slashes for the look-up.
    std::string p = dxfUtf8(path);
    for (char& ch : p)
        if (ch == '\\')
            ch = '/';
    if (p.empty())
        return KvDb::kXrfFileNotFound;
    std::string folder = dxfUtf8(m_db.m_fileName);
    for (char& ch : folder)
        if (ch == '\\')
            ch = '/';
    std::size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
    // For the path refs\site.dwg in the drawing /work/main.dxf the places tried are refs/site.dwg,
    // /work/refs/site.dwg and /work/site.dwg. A path that starts with a slash skips the second.
    std::string bare = p.substr(p.rfind('/') == std::string::npos ? 0 : p.rfind('/') + 1);
    if (isFile(p) || (p[0] != '/' && isFile(folder + "/" + p)) || isFile(folder + "/" + bare))
        return KvDb::kXrfResolved;
    return KvDb::kXrfFileNotFound;
}

// The steps build on each other. The standard objects come first so that they get handles with the
// rest; then handles are given out and checked for duplicates; then the queued links are filled
// in. The searches for cycles, the look-up of materials and the marks on blocks follow the links
// and must come last.
bool DxfReader::finish()
{
    if (!closeComplex())
        return false;
    // What every drawing has, even when the file leaves it out.
    KvDbBlockTableRecord* model = blockRecord("*Model_Space", true, 0);
    KvDbBlockTableRecord* paper = blockRecord("*Paper_Space", true, 0);
    m_db.m_modelSpace = model->objectId();
    m_db.m_paperSpace = paper->objectId();
    for (const char* t : {"LAYER", "LTYPE", "STYLE", "UCS", "VIEW", "VPORT", "APPID", "DIMSTYLE"})
        tableFor(t, true);
    m_db.m_layerZero = layerId("0");
    // A drawing without a dictionary in its object section gets an empty one, so the root of named
    // objects exists in each case.
    if (m_db.m_namedObjects.isNull()) {
        auto dict = std::make_unique<KvDbDictionary>();
        m_db.m_namedObjects = adopt(std::move(dict))->objectId();
    }

    // Objects without handles (drawings of R12 and older may have none) get
    // new ones above every handle the file uses.
    std::uint64_t next = std::max(m_maxHandle, m_db.m_nextHandle == 0 ? 0 : m_db.m_nextHandle - 1) + 1;
    auto& byHandle = m_db.m_byHandle;
    byHandle.clear();
    byHandle.reserve(m_db.m_objects.size());
    // New handles start one above the highest handle in use, or at the file's own seed if that is
    // higher. With 2F as the highest and a seed of 40 the first is 40; with a seed of 10 it is 30
    // (all hexadecimal).
    for (auto& obj : m_db.m_objects) {
        if (obj->m_handle.isNull())
            obj->m_handle = KvDbHandle(next++);
        byHandle.push_back({obj->m_handle.value(), obj.get()});
    }
    // Stable, so that of two objects with one handle the first in the file is named first.
    std::stable_sort(byHandle.begin(), byHandle.end());
    // After sorting, equal handles are neighbours, so one pass finds them. The two objects are put
    // in file order so that the message blames the later one.
    for (std::size_t k = 1; k < byHandle.size(); ++k) {
        if (byHandle[k].handle != byHandle[k - 1].handle)
            continue;
        const KvDbObject* a = byHandle[k - 1].object;
        const KvDbObject* b = byHandle[k].object;
        if (b->m_line < a->m_line)
            std::swap(a, b);
        char hex[24];
        std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(byHandle[k].handle));
        return fail(Kv::eDuplicateHandle, b->m_line,
                    std::string("the handle ") + hex + " is already used by the object at " + where(a->m_line));
    }
    auto find = [&](std::uint64_t h) { return m_db.findHandle(h); };
    // Stored after the loop, when next lies above the handles just given out as well.
    m_db.m_nextHandle = next;

    for (const Fixup& f : m_fixups) {
        KvDbObject* target = find(f.handle);
        if (!target) {
            if (f.strict) {
                char hex[24];
                std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(f.handle));
                return fail(Kv::eDanglingHandle, f.line, std::string("the handle ") + hex + " names no object");
            }
            *f.target = KvDbObjectId();
            continue;
        }
        *f.target = target->objectId();
    }
    for (const LateFixup& f : m_lateFixups) {
        KvDbObject* target = find(f.handle);
        // The place is checked again before it is filled, since the link was queued with numbers,
        // not with an address. A source that does not exist leaves its place null, without an
        // error.
        if (target && f.loop < f.hatch->m_loops.size() && f.index < f.hatch->m_loops[f.loop].sources.size())
            f.hatch->m_loops[f.loop].sources[f.index] = target->objectId();
    }
    for (const BlockNameFixup& f : m_blockFixups) {
        auto it = m_blocks.find(f.key);
        if (it == m_blocks.end()) {
            if (f.strict)
                return fail(Kv::eUndefinedBlock, f.line, "the block \"" + f.name + "\" is not defined");
            continue;
        }
        *f.target = it->second->objectId();
        // Strict links are those of inserts, so the list of references holds inserts and not
        // dimensions.
        if (f.strict)
            it->second->m_references.push_back(f.referrer->objectId());
    }
    for (auto& [layer, name] : m_layerLinetypes)
        layer->m_linetype = namedRecordId(tableFor("LTYPE", true), name);

    // Block references must not lead back into their own block.
    {
        std::unordered_map<const KvDbBlockTableRecord*, int> state; // 1 on the path, 2 done
        struct Frame { const KvDbBlockTableRecord* block; std::size_t next; };
        for (auto& [key, start] : m_blocks) {
            if (state[start] == 2)
                continue;
            std::vector<Frame> stack{{start, 0}};
            state[start] = 1;
            while (!stack.empty()) {
                // The search keeps its own stack, so deeply nested blocks do not use up the call
                // stack. top must not be used after the push below, which may move the frames.
                Frame& top = stack.back();
                const auto& ents = top.block->m_entities;
                if (top.next >= ents.size()) {
                    state[top.block] = 2;
                    stack.pop_back();
                    continue;
                }
                // The position is advanced before the child is visited; when the search comes back
                // to this block it goes on with the next entity.
                KvDbObject* o = KvDbObjectIdAccess::get(ents[top.next++]);
                auto* ref = KvDbBlockReference::cast(o);
                if (!ref || ref->m_block.isNull())
                    continue;
                auto* child = static_cast<KvDbBlockTableRecord*>(KvDbObjectIdAccess::get(ref->m_block));
                int& s = state[child];
                // The child is on the current path, so the chain of inserts has closed: A inserts
                // B and B inserts A. A child marked 2 was searched earlier without finding a cycle
                // and is not entered again, which keeps the work in step with the number of
                // entities.
                if (s == 1)
                    return fail(Kv::eRecursiveBlock, ref->m_line,
                                "the block \"" + dxfUtf8(child->m_name) + "\" references itself through this insert");
                if (s == 0) {
                    s = 1;
                    stack.push_back({child, 0});
                }
            }
        }
    }

    // Ownership read from the file must end at a root.
    {
        // Only objects of the object section name their owners themselves;
        // every other owner link was made from the file's structure.
        std::unordered_map<const KvDbObject*, char> state;
        std::vector<const KvDbObject*> path;
        // Follows the owners upward until there is none or an object seen before is reached. State
        // 1 means met in this walk, 2 means known to end at a root, so a stretch of owners is
        // walked once.
        for (const KvDbObject* start : m_fileOwned) {
            path.clear();
            const KvDbObject* o = start;
            while (o && !state.count(o)) {
                state[o] = 1;
                path.push_back(o);
                o = KvDbObjectIdAccess::get(o->m_owner);
            }
            // Earlier walks have turned their marks into 2, so a 1 can come only from this walk,
            // which has returned to one of its own objects.
            if (o && state[o] == 1)
                return fail(Kv::eOwnerCycle, o->m_line, "this object is its own owner through its owners");
            for (const KvDbObject* p : path)
                state[p] = 2;
        }
    }

    // Named objects the database answers directly.
    if (auto* nod = KvDbDictionary::cast(KvDbObjectIdAccess::get(m_db.m_namedObjects))) {
        // The entries got their ids from the fixups above, so this look-up works only after them.
        // If the dictionary or one of the three materials is missing, the database's member stays
        // as it was.
        if (const auto* entry = nod->find(u"ACAD_MATERIAL")) {
            m_db.m_materialDictionary = entry->id;
            if (auto* mats = KvDbDictionary::cast(KvDbObjectIdAccess::get(entry->id))) {
                if (const auto* m = mats->find(u"ByLayer"))
                    m_db.m_byLayerMaterial = m->id;
                if (const auto* m = mats->find(u"ByBlock"))
                    m_db.m_byBlockMaterial = m->id;
                if (const auto* m = mats->find(u"Global"))
                    m_db.m_globalMaterial = m->id;
            }
        }
    }

    for (auto& [key, rec] : m_blocks) {
        // A dynamic block's definition carries its parameters in an
        // extension dictionary entry; an anonymous copy that draws it names
        // the definition in the extended data of its application.
        if (auto* xd = KvDbDictionary::cast(KvDbObjectIdAccess::get(rec->m_extDictionary)))
            rec->m_dynamic = xd->find(u"ACAD_ENHANCEDBLOCK") != nullptr;
        const auto& pool = m_db.m_groups;
        // The extended data is a range of the shared store, and i + 2 leaves room for at least two
        // groups behind the application name.
        for (std::uint32_t i = rec->m_xdataBegin; i + 2 < rec->m_xdataBegin + rec->m_xdataCount; ++i) {
            if (pool[i].code != 1001 || pool[i].text != "AcDbBlockRepBTag")
                continue;
            // The data of one application ends at the next name. The handle is accepted only if it
            // names a block, as a wrong one could otherwise be used as a block later.
            for (std::uint32_t j = i + 1; j < rec->m_xdataBegin + rec->m_xdataCount && pool[j].code != 1001; ++j) {
                std::uint64_t h = 0;
                if (pool[j].code == 1005 && dxfParseHandle(pool[j].text, h)) {
                    KvDbObject* target = find(h);
                    if (target && KvDbBlockTableRecord::cast(target))
                        rec->m_dynamicSource = target->objectId();
                }
            }
        }
        // The key is in capitals, whatever the file uses. A comparison of the beginning also
        // covers further layouts such as *Paper_Space0.
        if (key.rfind("*MODEL_SPACE", 0) == 0 || key.rfind("*PAPER_SPACE", 0) == 0)
            rec->m_isLayoutByName = true;
        // Bit 4 marks a block that stands for an external drawing; its path came from the BLOCK
        // record.
        if (rec->m_blockFlags & 4)
            rec->m_xrefStatus = xrefFileStatus(rec->m_path);
    }
    // The number is what was read, kept apart from the number that the class record itself
    // announced. A class whose records did not appear gets 0.
    for (auto& cls : m_db.m_classes) {
        std::string name = dxfUtf8(cls.dxfName);
        auto it = m_instanceCounts.find(std::string_view(name));
        cls.instanceCount = it == m_instanceCounts.end() ? 0 : it->second;
    }
    return true;
}

Kv::ErrorStatus DxfReader::read()
{
    try {
        // Taken from the scanner, which has recognised the form of the file by now.
        m_db.m_binary = m_scan.isBinary();
        bool sawEof = false;
        while (readRecord()) {
            if (isType("EOF")) {
                sawEof = true;
                break;
            }
            // fail() returns a bool, so the comma passes on m_status instead. The same form is
            // used below.
            if (!isType("SECTION"))
                return fail(m_sawSection ? Kv::eDxfSyntaxError : Kv::eNotADrawingFile, m_recLine,
                            "expected a section, found \"" + std::string(m_recType.substr(0, 40)) + "\""),
                       m_status;
            m_sawSection = true;
            // The section's name is the first group of its record. Without it the name is empty
            // and the section is skipped like an unknown one.
            std::string_view name = m_recSize > 0 && m_rec[0].code == 2 ? trimmed(m_rec[0].text) : "";
            bool ok;
            if (name == "HEADER") {
                ok = readHeader();
                if (ok) {
                    std::uint32_t start = m_recLine;
                    // readHeader has used up the whole header record, so the next record must be
                    // the section's end. The other section readers look for theirs themselves.
                    if (!readRecord())
                        ok = m_status == Kv::eOk ? fail(Kv::eDxfTruncated, start, "the header section is never closed")
                                                 : false;
                    else if (!isType("ENDSEC"))
                        ok = fail(Kv::eDxfSyntaxError, m_recLine, "the header section holds a record");
                }
            } else if (name == "CLASSES") {
                ok = readClasses();
            } else if (name == "TABLES") {
                ok = readTables();
            } else if (name == "BLOCKS") {
                ok = readBlocks();
            } else if (name == "ENTITIES") {
                ok = readEntities();
            } else if (name == "OBJECTS") {
                ok = readObjects();
            } else {
                // The preview image and application data sections carry nothing the library keeps.
                ok = skipSection();
            }
            if (!ok)
                return m_status;
        }
        // The loop also ends when a record cannot be read; that error goes before the tests for
        // missing parts.
        if (m_status != Kv::eOk)
            return m_status;
        if (!m_sawSection)
            return fail(Kv::eNotADrawingFile, 1, "the file holds no section"), m_status;
        // A file may stop exactly between two sections and look complete. The missing end record
        // is the only sign that it was cut off.
        if (!sawEof)
            return fail(Kv::eDxfTruncated, m_lastLine, "the file ends without its end-of-file record"), m_status;
        if (!finish())
            return m_status;
        return Kv::eOk;
    } catch (const std::bad_alloc&) {
        // Set directly and not through fail(), which would keep an earlier status and has to build
        // longer texts while memory is short.
        m_status = Kv::eOutOfMemory;
        m_message = "out of memory while reading";
        return m_status;
    }
}

Kv::ErrorStatus DxfReader::readEmptyDrawing(KvDbDatabase& db)
{
    // What a new drawing holds: the header values of a current drawing, and
    // what finish() adds to every drawing (tables, spaces, layer "0" and the
    // dictionary of named objects).
    static const char kEmpty[] = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1032\n9\n$DWGCODEPAGE\n3\nANSI_1252\n"
                                 "0\nENDSEC\n0\nEOF\n";
    // The size leaves out the zero that ends the literal, which is not part of the drawing.
    DxfReader reader(db, kEmpty, sizeof kEmpty - 1);
    return reader.read();
}
