// The DXF writer: writes a database as ASCII DXF that the reader reads back
// to the same database (handles, owners, values and extended data). Like
// the reader, it speaks the file's own vocabulary, which stays in here.
#include "kvdb/KvDbDatabase.h"

#include "kvdb/DxfText.h"
#include "kvdb/KvDbDictionary.h"
#include "kvdb/KvDbEntities.h"
#include "kvdb/KvDbInternal.h"
#include "kvdb/KvDbMaterial.h"
#include "kvdb/KvDbSymbolTable.h"
#include "kvdb/KvResBuf.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

// Builds the whole file as text in m_out and never touches the disk; dxfOut does that from text().
// The short helpers format one value each and all end in the string_view form of g(), the one
// place that appends to the buffer. The database is held by reference and must outlive the writer.
// Call write() once per writer, since a second call would append a second file behind the first.
class DxfWriter {
public:
    DxfWriter(const KvDbDatabase& db, int precision) : m_db(db), m_precision(precision) { m_out.reserve(1 << 20); }
    const std::string& text() const { return m_out; }
    void write();

private:
    // A group is two lines, code then value: g(8, "0") appends "8\n0\n". The value is copied
    // unescaped, so it must hold no line feed, or the rest of it would be read as the next group
    // code. The buffer has room for any int (at most 11 characters), so the conversion error can
    // be ignored.
    void g(int code, std::string_view value)
    {
        char buf[16];
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, code);
        (void)ec;
        m_out.append(buf, p);
        m_out.push_back('\n');
        m_out.append(value);
        m_out.push_back('\n');
    }
    // Library strings pass through dxfEncodeText, which writes a line feed as "^J" and so keeps
    // the value on its one line.
    void g(int code, const std::u16string& value) { g(code, dxfEncodeText(value)); }
    // A null pointer still yields a group, with an empty value line.
    void g(int code, const char16_t* value) { g(code, dxfEncodeText(value ? value : u"")); }
    void i(int code, long long v)
    {
        char buf[32];
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
        (void)ec;
        g(code, std::string_view(buf, static_cast<std::size_t>(p - buf)));
    }
    // From a precision of 16 up, to_chars writes the shortest text that reads back to the same
    // double, 0.1 as "0.1". Below that the precision counts significant digits, not decimal
    // places: with 6, 1234.5678 becomes "1234.57". Zero or a negative precision is taken as 1, and
    // the length is clamped so that end stays inside buf.
    void d(int code, double v)
    {
        char buf[64];
        char* end;
        if (m_precision >= 16) {
            end = std::to_chars(buf, buf + sizeof buf, v).ptr;
        } else {
            int n = std::snprintf(buf, sizeof buf, "%.*g", std::max(1, m_precision), v);
            end = buf + std::max(0, std::min(n, static_cast<int>(sizeof buf) - 1));
        }
        g(code, std::string_view(buf, static_cast<std::size_t>(end - buf)));
    }
    // The coordinates of a point lie ten codes apart: p(11, pt) writes groups 11, 21 and 31, and a
    // vector at 210 writes 210, 220 and 230. Callers pass the x code only, and must keep the other
    // two free for it.
    void p(int code, const KvGePoint3d& pt)
    {
        d(code, pt.x);
        d(code + 10, pt.y);
        d(code + 20, pt.z);
    }
    void v(int code, const KvGeVector3d& vec) { p(code, {vec.x, vec.y, vec.z}); }
    void p2(int code, const KvGePoint2d& pt)
    {
        d(code, pt.x);
        d(code + 10, pt.y);
    }
    // Handles are written as upper-case hexadecimal without leading zeros, the form dxfParseHandle
    // reads: 255 becomes "FF". A value of zero gives "0", so callers with an optional reference
    // test isNull() first and leave the group out.
    void h(int code, KvDbHandle handle)
    {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(handle.value()));
        g(code, buf);
    }
    void h(int code, KvDbObjectId id) { h(code, id.handle()); }
    // The angles passed through here are held in radians and written in degrees: half of pi
    // becomes 90.
    static double deg(double radians) { return radians * 180.0 / 3.14159265358979323846; }

    // References to layers, linetypes, styles and blocks are written by name, not by handle. The
    // result is empty when the id does not lead to a symbol table record, and it is up to the
    // caller to omit the group or fall back.
    std::u16string nameOf(KvDbObjectId id) const
    {
        auto* rec = KvDbSymbolTableRecord::cast(KvDbObjectIdAccess::get(id));
        return rec ? rec->name() : std::u16string();
    }
    void objectHead(const char* type, const KvDbObject* obj, int handleCode = 5);
    void xdata(const KvDbObject* obj);
    void rawGroups(std::uint32_t begin, std::uint32_t count);
    void hexChunks(int code, const std::vector<unsigned char>& bytes);

    void header();
    void classes();
    void tables();
    void table(const char* name, KvDbObjectId tableId);
    void record(const char* type, const KvDbSymbolTableRecord* rec);
    void blocks();
    void entities();
    void entity(const KvDbEntity* e, bool paper);
    void entityHead(const char* type, const KvDbEntity* e, bool paper);
    void objects();
    void object(const KvDbObject* o);
    void textBody(const KvDbText* t, int verticalCode);

    const KvDbDatabase& m_db;
    int m_precision;
    std::string m_out;
};

// Starts a record: the code 0 group ends the previous one, so the whole of that one, extended data
// included, must be out by now. The extension dictionary sits between the two 102 groups, which
// sets its 360 apart from other references. The owner's 330 comes before the first 100 marker; a
// null owner or dictionary writes nothing.
void DxfWriter::objectHead(const char* type, const KvDbObject* obj, int handleCode)
{
    g(0, type);
    h(handleCode, obj->m_handle);
    if (!obj->m_extDictionary.isNull()) {
        g(102, "{ACAD_XDICTIONARY");
        h(360, obj->m_extDictionary);
        g(102, "}");
    }
    if (!obj->m_owner.isNull())
        h(330, obj->m_owner);
}

// Writes back a run of groups kept in the database's shared pool, given as a start index and a
// count of pool entries. The run is cut at the end of the pool, and a count of zero writes
// nothing. Extended data, xrecord data and the bodies of proxies all come through here.
void DxfWriter::rawGroups(std::uint32_t begin, std::uint32_t count)
{
    const auto& pool = m_db.m_groups;
    for (std::uint32_t k = begin; k < begin + count && k < pool.size(); ++k) {
        const KvDbRawGroup& r = pool[k];
        switch (static_cast<KvResBufKind>(r.kind)) {
        // One pool entry holds a whole point, so it becomes three groups: code 10 gives 10, 20 and
        // 30 again.
        case KvResBufKind::kPoint: d(r.code, r.real); d(r.code + 10, r.y); d(r.code + 20, r.z); break;
        case KvResBufKind::kReal: d(r.code, r.real); break;
        case KvResBufKind::kInt16:
        case KvResBufKind::kInt32:
        case KvResBufKind::kInt64:
        case KvResBufKind::kBool: i(r.code, r.integer); break;
        case KvResBufKind::kBinary:
            // A binary source left raw bytes in the text, which have to become hex digits here:
            // the byte 0xAF gives "AF". From an ASCII source the text is written as it stands. The
            // loop variable must be unsigned, or a byte from 0x80 up could give a negative index
            // into hex.
            if (m_db.m_binary) {
                static const char* hex = "0123456789ABCDEF";
                std::string s;
                for (unsigned char c : r.text) {
                    s.push_back(hex[c >> 4]);
                    s.push_back(hex[c & 15]);
                }
                g(r.code, s);
            } else {
                g(r.code, r.text);
            }
            break;
        // Decoding before encoding keeps escapes intact: a stored "^J" becomes a line feed and
        // then "^J" again, while encoding it directly would give "^ J".
        default:
            // Texts are written as the library holds them (UTF-8), whatever the source's code page.
            g(r.code, dxfEncodeText(dxfDecodeText(r.text)));
            break;
        }
    }
}

// Must be called after the other groups of a record and before the next code 0, as the reader ties
// groups to the record they stand in.
void DxfWriter::xdata(const KvDbObject* obj)
{
    rawGroups(obj->m_xdataBegin, obj->m_xdataCount);
}

// Splits the bytes into groups of at most 127, that is 254 hex digits per line: 300 bytes give
// groups of 127, 127 and 46 bytes. Empty input writes no group. The total is not written here;
// entityHead puts it in front as group 92.
void DxfWriter::hexChunks(int code, const std::vector<unsigned char>& bytes)
{
    static const char* hex = "0123456789ABCDEF";
    for (std::size_t at = 0; at < bytes.size(); at += 127) {
        std::string s;
        for (std::size_t k = at; k < bytes.size() && k < at + 127; ++k) {
            s.push_back(hex[bytes[k] >> 4]);
            s.push_back(hex[bytes[k] & 15]);
        }
        g(code, s);
    }
}

// Each variable is a code 9 group with its name, followed by its value under a code that fits the
// type. The same value codes come back for many variables, so a value must directly follow its own
// name. The version name and code page are those held by the database.
void DxfWriter::header()
{
    g(0, "SECTION");
    g(2, "HEADER");
    g(9, "$ACADVER");
    g(1, m_db.m_versionName);
    g(9, "$DWGCODEPAGE");
    g(3, m_db.m_codePage);
    g(9, "$HANDSEED");
    // The next free handle, not the last one used, so that objects added after reading do not
    // collide with those in the file.
    h(5, KvDbHandle(m_db.m_nextHandle));
    g(9, "$INSBASE");
    p(10, m_db.m_insbase);
    g(9, "$EXTMIN");
    p(10, m_db.m_extmin);
    g(9, "$EXTMAX");
    p(10, m_db.m_extmax);
    g(9, "$LUNITS");
    i(70, m_db.m_lunits);
    g(9, "$LUPREC");
    i(70, m_db.m_luprec);
    g(9, "$INSUNITS");
    i(70, m_db.m_insunits);
    g(9, "$MEASUREMENT");
    i(70, m_db.m_measurement);
    g(9, "$TDCREATE");
    d(40, m_db.m_tdcreate.julianDate());
    g(9, "$TDUPDATE");
    d(40, m_db.m_tdupdate.julianDate());
    // The two identifiers are left out when empty, rather than written as blank values.
    if (!m_db.m_fingerprintGuid.empty()) {
        g(9, "$FINGERPRINTGUID");
        g(2, m_db.m_fingerprintGuid);
    }
    if (!m_db.m_versionGuid.empty()) {
        g(9, "$VERSIONGUID");
        g(2, m_db.m_versionGuid);
    }
    g(9, "$LATITUDE");
    d(40, m_db.m_latitude);
    g(9, "$LONGITUDE");
    d(40, m_db.m_longitude);
    g(9, "$NORTHDIRECTION");
    d(40, m_db.m_northDirection);
    g(0, "ENDSEC");
}

// The section is written even when there are no classes; it then holds only its opening and
// ENDSEC.
void DxfWriter::classes()
{
    g(0, "SECTION");
    g(2, "CLASSES");
    for (const KvDbFileClass& c : m_db.m_classes) {
        g(0, "CLASS");
        g(1, c.dxfName);
        g(2, c.className);
        g(3, c.appName);
        i(90, c.proxyFlags);
        i(91, c.instanceCount);
        i(280, c.wasAProxy ? 1 : 0);
        i(281, c.isEntity ? 1 : 0);
    }
    g(0, "ENDSEC");
}

// Writes one table record: the common head, then the body chosen by the record's class, then its
// extended data. The type is the table's name as given by tables(). Record classes without a
// branch of their own get a name and flags only.
void DxfWriter::record(const char* type, const KvDbSymbolTableRecord* rec)
{
    // Compares the characters, where comparing the pointers would not be reliable. DIMSTYLE
    // records carry their handle under 105 instead of 5, and the last branch uses the result again
    // to choose its marker.
    bool dimstyle = std::string_view(type) == "DIMSTYLE";
    objectHead(type, rec, dimstyle ? 105 : 5);
    g(100, "AcDbSymbolTableRecord");
    if (auto* l = KvDbLayerTableRecord::cast(rec)) {
        g(100, "AcDbLayerTableRecord");
        g(2, l->m_name);
        i(70, l->m_flags);
        int color = l->m_color.colorIndex();
        // The sign of the colour index carries the on/off state: colour 7 is written as 7 when the
        // layer is on and as -7 when it is off.
        i(62, l->m_off ? -color : color);
        if (l->m_color.isByColor())
            i(420, l->m_color.rgb());
        if (!l->m_color.colorBookName().empty())
            g(430, l->m_color.colorBookName());
        // A linetype that cannot be resolved is left out, as an empty name would refer to nothing.
        std::u16string lt = nameOf(l->m_linetype);
        if (!lt.empty())
            g(6, lt);
        i(290, l->m_plottable ? 1 : 0);
        i(370, l->m_lineWeight);
        if (!l->m_material.isNull())
            h(347, l->m_material);
    } else if (auto* lt = KvDbLinetypeTableRecord::cast(rec)) {
        g(100, "AcDbLinetypeTableRecord");
        g(2, lt->m_name);
        i(70, lt->m_flags);
        g(3, lt->m_description);
        i(72, 65);
        // The number of dashes goes before the dashes themselves, which repeat code 49 in pattern
        // order.
        i(73, static_cast<long long>(lt->m_dashes.size()));
        d(40, lt->m_length);
        for (double dash : lt->m_dashes)
            d(49, dash);
    } else if (auto* st = KvDbTextStyleTableRecord::cast(rec)) {
        g(100, "AcDbTextStyleTableRecord");
        g(2, st->m_name);
        i(70, st->m_flags);
        d(40, st->m_height);
        d(41, st->m_width);
        d(50, deg(st->m_oblique));
        i(71, st->m_generation);
        d(42, st->m_lastHeight);
        g(3, st->m_font);
        g(4, st->m_bigFont);
    } else if (auto* u = KvDbUCSTableRecord::cast(rec)) {
        g(100, "AcDbUCSTableRecord");
        g(2, u->m_name);
        i(70, u->m_flags);
        p(10, u->m_origin);
        v(11, u->m_xAxis);
        v(12, u->m_yAxis);
    } else if (auto* vp = KvDbViewportTableRecord::cast(rec)) {
        g(100, "AcDbViewportTableRecord");
        g(2, vp->m_name);
        i(70, vp->m_flags);
        p2(10, vp->m_lowerLeft);
        p2(11, vp->m_upperRight);
        p2(12, vp->m_center);
        v(16, vp->m_direction);
        p(17, vp->m_target);
        d(40, vp->m_height);
        // The width goes out only as a ratio to the height: 20 wide and 10 high gives 2, and the
        // width is 40 times 41 again on reading. A height of zero would divide by zero, so 1 is
        // written for it.
        d(41, vp->m_height != 0.0 ? vp->m_width / vp->m_height : 1.0);
        d(42, vp->m_lens);
        d(43, vp->m_frontClip);
        d(44, vp->m_backClip);
        d(51, deg(vp->m_twist));
        i(71, vp->m_viewMode);
        if (!vp->m_sun.isNull())
            h(361, vp->m_sun);
    } else if (auto* vw = KvDbViewTableRecord::cast(rec)) {
        g(100, "AcDbViewTableRecord");
        g(2, vw->m_name);
        i(70, vw->m_flags);
        // Unlike the viewport record above, a view has its width written directly under 41, not as
        // a ratio.
        d(40, vw->m_height);
        p2(10, vw->m_center);
        d(41, vw->m_width);
        v(11, vw->m_direction);
        p(12, vw->m_target);
        d(42, vw->m_lens);
        d(43, vw->m_frontClip);
        d(44, vw->m_backClip);
        d(50, deg(vw->m_twist));
        i(71, vw->m_viewMode);
        if (!vw->m_sun.isNull())
            h(361, vw->m_sun);
    } else if (auto* b = KvDbBlockTableRecord::cast(rec)) {
        g(100, "AcDbBlockTableRecord");
        g(2, b->m_name);
        if (!b->m_layout.isNull())
            h(340, b->m_layout);
        i(70, b->m_insertUnits);
    } else {
        // What reaches this branch is told apart by the table name alone: DIMSTYLE or, for
        // anything else, an application name record.
        g(100, dimstyle ? "AcDbDimStyleTableRecord" : "AcDbRegAppTableRecord");
        g(2, rec->m_name);
        i(70, rec->m_flags);
    }
    xdata(rec);
}

// Writes nothing, not even an empty table, when the id does not lead to a symbol table. The name
// serves twice, as the table's name and as the type of each record in it.
void DxfWriter::table(const char* name, KvDbObjectId tableId)
{
    auto* t = KvDbSymbolTable::cast(KvDbObjectIdAccess::get(tableId));
    if (!t)
        return;
    g(0, "TABLE");
    g(2, name);
    h(5, t->m_handle);
    g(100, "AcDbSymbolTable");
    i(70, static_cast<long long>(t->m_records.size()));
    // The cast is unchecked: m_records must hold only ids that resolve to symbol table records.
    for (KvDbObjectId id : t->m_records)
        record(name, static_cast<const KvDbSymbolTableRecord*>(KvDbObjectIdAccess::get(id)));
    g(0, "ENDTAB");
}

// The strings must stay exact, since record() compares them and writes them as record types.
// BLOCK_RECORD entries carry only a block's name, layout and units; the entities inside come
// later, from blocks() and entities().
void DxfWriter::tables()
{
    g(0, "SECTION");
    g(2, "TABLES");
    table("VPORT", m_db.m_viewportTable);
    table("LTYPE", m_db.m_linetypeTable);
    table("LAYER", m_db.m_layerTable);
    table("STYLE", m_db.m_textStyleTable);
    table("VIEW", m_db.m_viewTable);
    table("UCS", m_db.m_ucsTable);
    table("APPID", m_db.m_regAppTable);
    table("DIMSTYLE", m_db.m_dimStyleTable);
    table("BLOCK_RECORD", m_db.m_blockTable);
    g(0, "ENDSEC");
}

// Writes the groups shared by all entities. Apart from the layer, a property is written only when
// it differs from its default, so a missing group means by layer, scale 1, visible and so on. The
// caller adds its own 100 marker and groups afterwards.
void DxfWriter::entityHead(const char* type, const KvDbEntity* e, bool paper)
{
    objectHead(type, e);
    g(100, "AcDbEntity");
    if (paper)
        i(67, 1);
    // The layer is always written; an entity whose layer cannot be resolved goes to layer "0".
    // Both branches have to be a u16string for the conditional to compile.
    g(8, nameOf(e->m_layer).empty() ? std::u16string(u"0") : nameOf(e->m_layer));
    if (!e->m_linetype.isNull())
        g(6, nameOf(e->m_linetype));
    // A true colour gives two groups, the index under 62 and the RGB value under 420; an indexed
    // colour gives only the first.
    if (!e->m_color.isByLayer())
        i(62, e->m_color.colorIndex());
    if (e->m_color.isByColor())
        i(420, e->m_color.rgb());
    if (!e->m_color.colorBookName().empty())
        g(430, e->m_color.colorBookName());
    if (e->m_lineWeight != KvDb::kLnWtByLayer)
        i(370, e->m_lineWeight);
    if (!e->m_material.isNull())
        h(347, e->m_material);
    if (e->m_invisible)
        i(60, 1);
    if (e->m_linetypeScale != 1.0)
        d(48, e->m_linetypeScale);
    if (e->m_transparency)
        i(440, e->m_transparency);
    // The graphics of a proxy are written as their size in bytes, then the hex chunks. An entity
    // whose own type is ACAD_PROXY_ENTITY is excepted, so for it only the raw groups written by
    // entity() follow the head.
    if (auto* px = KvDbProxyEntity::cast(e); px && !px->m_graphics.empty() && px->m_dxfName != u"ACAD_PROXY_ENTITY") {
        i(92, static_cast<long long>(px->m_graphics.size()));
        hexChunks(310, px->m_graphics);
    }
}

// The part shared by TEXT, ATTRIB and ATTDEF. The vertical alignment is the one difference: TEXT
// has it under 73 behind a second marker, written here, while the attribute kinds pass 74 and
// write it themselves after their own marker.
void DxfWriter::textBody(const KvDbText* t, int verticalCode)
{
    // Positions are turned from world coordinates into those of the plane given by the normal. The
    // same normal goes out under 210, so that the reader can turn them back; the two must not
    // drift apart.
    KvGeMatrix3d w2p = KvGeMatrix3d::worldToPlane(t->m_normal);
    g(100, "AcDbText");
    d(39, t->m_thickness);
    p(10, w2p.transformPoint(t->m_position));
    d(40, t->m_height);
    g(1, t->m_text);
    d(50, deg(t->m_rotation));
    d(41, t->m_widthFactor);
    d(51, deg(t->m_oblique));
    if (!t->m_style.isNull())
        g(7, nameOf(t->m_style));
    i(71, t->m_generation);
    i(72, t->m_horz);
    p(11, w2p.transformPoint(t->m_alignment));
    v(210, t->m_normal);
    if (verticalCode == 73) {
        g(100, "AcDbText");
        i(73, t->m_vert);
    }
}

// Writes one entity with whatever belongs to it, choosing the branch by class. The casts accept
// derived classes, so a derived class must be tested before its base. Branches that fall out of
// the chain get their extended data from the last line; POLYLINE and INSERT write theirs earlier
// and return, as further records follow them.
void DxfWriter::entity(const KvDbEntity* e, bool paper)
{
    if (auto* x = KvDbLine::cast(e)) {
        entityHead("LINE", e, paper);
        g(100, "AcDbLine");
        d(39, x->m_thickness);
        p(10, x->m_start);
        p(11, x->m_end);
        v(210, x->m_normal);
    } else if (auto* x = KvDbArc::cast(e)) {
        entityHead("ARC", e, paper);
        g(100, "AcDbCircle");
        d(39, x->m_thickness);
        // The centre is written in the plane's coordinates, while the ends of a line and the
        // centre of an ellipse go out as they are.
        p(10, KvGeMatrix3d::worldToPlane(x->m_normal).transformPoint(x->m_center));
        d(40, x->m_radius);
        v(210, x->m_normal);
        g(100, "AcDbArc");
        d(50, deg(x->m_startAngle));
        d(51, deg(x->m_endAngle));
    } else if (auto* x = KvDbCircle::cast(e)) {
        entityHead("CIRCLE", e, paper);
        g(100, "AcDbCircle");
        d(39, x->m_thickness);
        p(10, KvGeMatrix3d::worldToPlane(x->m_normal).transformPoint(x->m_center));
        d(40, x->m_radius);
        v(210, x->m_normal);
    } else if (auto* x = KvDbEllipse::cast(e)) {
        entityHead("ELLIPSE", e, paper);
        g(100, "AcDbEllipse");
        p(10, x->m_center);
        v(11, x->m_majorAxis);
        v(210, x->m_normal);
        d(40, x->m_ratio);
        d(41, x->m_startParam);
        d(42, x->m_endParam);
    } else if (auto* x = KvDbSpline::cast(e)) {
        entityHead("SPLINE", e, paper);
        g(100, "AcDbSpline");
        v(210, x->m_normal);
        i(70, x->m_flags);
        i(71, x->m_degree);
        // The three counts come before the lists they describe. Weights have no count of their
        // own.
        i(72, static_cast<long long>(x->m_knots.size()));
        i(73, static_cast<long long>(x->m_controlPoints.size()));
        i(74, static_cast<long long>(x->m_fitPoints.size()));
        d(42, x->m_knotTol);
        d(43, x->m_ctrlTol);
        d(44, x->m_fitTol);
        // A tangent of zero length gives no direction, so it is left out instead of written as 0,
        // 0, 0.
        if (!x->m_startTangent.isZeroLength())
            v(12, x->m_startTangent);
        if (!x->m_endTangent.isZeroLength())
            v(13, x->m_endTangent);
        for (double k : x->m_knots)
            d(40, k);
        for (double w : x->m_weights)
            d(41, w);
        for (const auto& c : x->m_controlPoints)
            p(10, c);
        for (const auto& f : x->m_fitPoints)
            p(11, f);
    } else if (auto* x = KvDbPolyline::cast(e)) {
        entityHead("LWPOLYLINE", e, paper);
        g(100, "AcDbPolyline");
        i(90, static_cast<long long>(x->m_vertices.size()));
        i(70, x->m_flags);
        d(43, x->m_constantWidth);
        d(38, x->m_elevation);
        d(39, x->m_thickness);
        // Code 10 opens each vertex, and the widths and bulge after it belong to that vertex, so
        // this order must hold. Vertices are flat; their common height is the elevation under 38.
        for (const auto& vx : x->m_vertices) {
            p2(10, vx.point);
            d(40, vx.startWidth);
            d(41, vx.endWidth);
            d(42, vx.bulge);
        }
        v(210, x->m_normal);
    } else if (auto* x = KvDbComplexEntity::cast(e)) {
        entityHead("POLYLINE", e, paper);
        // At most one of these fits; when none does, the entity is written as a 3D polyline.
        auto* p2d = KvDb2dPolyline::cast(e);
        auto* mesh = KvDbPolygonMesh::cast(e);
        auto* face = KvDbPolyFaceMesh::cast(e);
        g(100, p2d ? "AcDb2dPolyline" : mesh ? "AcDbPolygonMesh" : face ? "AcDbPolyFaceMesh" : "AcDb3dPolyline");
        i(66, 1);
        // This point is only a carrier: x and y are zero, and z holds the elevation of a 2D
        // polyline.
        p(10, {0, 0, p2d ? p2d->m_elevation : 0.0});
        i(70, x->m_flags);
        if (p2d) {
            d(40, p2d->m_startWidth);
            d(41, p2d->m_endWidth);
            i(75, p2d->m_curveType);
            d(39, p2d->m_thickness);
            v(210, p2d->m_normal);
        } else if (mesh) {
            i(71, mesh->m_mCount);
            i(72, mesh->m_nCount);
            i(73, mesh->m_mDensity);
            i(74, mesh->m_nDensity);
            i(75, mesh->m_surfaceType);
        } else if (face) {
            i(71, face->m_numVertices);
            i(72, face->m_numFaces);
        }
        // The extended data must go out before the first VERTEX, as that record ends the POLYLINE
        // one. This is also why the branch returns instead of reaching the common call at the end.
        xdata(e);
        for (KvDbObjectId id : x->m_vertices) {
            auto* vx = KvDbVertex::cast(KvDbObjectIdAccess::get(id));
            if (!vx)
                continue;
            entityHead("VERTEX", vx, paper);
            g(100, "AcDbVertex");
            p(10, vx->m_position);
            d(40, vx->m_startWidth);
            d(41, vx->m_endWidth);
            d(42, vx->m_bulge);
            d(50, vx->m_tangent);
            i(70, vx->m_flags);
            // Corner k goes to code 71 + k, and a zero corner is skipped: a face of three corners
            // writes 71, 72 and 73 but no 74.
            for (int k = 0; k < 4; ++k)
                if (vx->m_face[k])
                    i(71 + k, vx->m_face[k]);
            xdata(vx);
        }
        // The reader needs a SEQEND to know where the vertices stop. The database's own is written
        // with its handle and extended data when there is one; otherwise a bare record on layer
        // "0" stands in.
        if (auto* s = KvDbSequenceEnd::cast(KvDbObjectIdAccess::get(x->m_seqEnd))) {
            entityHead("SEQEND", s, paper);
            xdata(s);
            return;
        }
        g(0, "SEQEND");
        g(8, "0");
        return;
    } else if (auto* x = KvDbPoint::cast(e)) {
        entityHead("POINT", e, paper);
        g(100, "AcDbPoint");
        p(10, x->m_position);
        d(39, x->m_thickness);
        v(210, x->m_normal);
        d(50, deg(x->m_rotation));
    } else if (auto* x = KvDbFace::cast(e)) {
        entityHead("3DFACE", e, paper);
        g(100, "AcDbFace");
        for (int k = 0; k < 4; ++k)
            p(10 + k, x->m_corners[k]);
        i(70, x->m_invisibleEdges);
    } else if (KvDbSolid::cast(e) || KvDbTrace::cast(e)) {
        // The two classes hold the same data but are separate, so exactly one of s and t is set
        // here, and each conditional below picks from that one.
        auto* s = KvDbSolid::cast(e);
        auto* t = KvDbTrace::cast(e);
        const KvGeVector3d& n = s ? s->m_normal : t->m_normal;
        const KvGePoint3d* corners = s ? s->m_corners : t->m_corners;
        entityHead(s ? "SOLID" : "TRACE", e, paper);
        g(100, "AcDbTrace");
        KvGeMatrix3d w2p = KvGeMatrix3d::worldToPlane(n);
        for (int k = 0; k < 4; ++k)
            p(10 + k, w2p.transformPoint(corners[k]));
        d(39, s ? s->m_thickness : t->m_thickness);
        v(210, n);
    } else if (auto* x = KvDbShape::cast(e)) {
        entityHead("SHAPE", e, paper);
        g(100, "AcDbShape");
        d(39, x->m_thickness);
        p(10, KvGeMatrix3d::worldToPlane(x->m_normal).transformPoint(x->m_position));
        d(40, x->m_size);
        g(2, x->m_name);
        d(50, deg(x->m_rotation));
        d(41, x->m_widthFactor);
        d(51, deg(x->m_oblique));
        v(210, x->m_normal);
    } else if (auto* x = KvDbAttribute::cast(e)) {
        // Both attribute kinds are also KvDbText, as textBody shows by accepting them, so they
        // have to be tested before the plain text branch or they would be written as TEXT.
        entityHead("ATTRIB", e, paper);
        textBody(x, 74);
        g(100, "AcDbAttribute");
        g(2, x->m_tag);
        i(70, x->m_attFlags);
        i(74, x->m_vert);
    } else if (auto* x = KvDbAttributeDefinition::cast(e)) {
        entityHead("ATTDEF", e, paper);
        textBody(x, 74);
        g(100, "AcDbAttributeDefinition");
        g(3, x->m_prompt);
        g(2, x->m_tag);
        i(70, x->m_attFlags);
        i(74, x->m_vert);
    } else if (auto* x = KvDbText::cast(e)) {
        entityHead("TEXT", e, paper);
        textBody(x, 73);
    } else if (auto* x = KvDbMText::cast(e)) {
        entityHead("MTEXT", e, paper);
        g(100, "AcDbMText");
        p(10, x->m_location);
        d(40, x->m_height);
        d(41, x->m_width);
        i(71, x->m_attachment);
        i(72, x->m_flow);
        g(1, x->m_contents);
        if (!x->m_style.isNull())
            g(7, nameOf(x->m_style));
        v(210, x->m_normal);
        // The direction and the angle are two ways to say the same thing, so only one is written,
        // the direction when it is present.
        if (x->m_hasDirection)
            v(11, x->m_direction);
        else
            d(50, deg(x->m_rotation));
        d(44, x->m_lineSpacing);
    } else if (auto* x = KvDbBlockReference::cast(e)) {
        entityHead("INSERT", e, paper);
        g(100, "AcDbBlockReference");
        // Group 66 announces that ATTRIB records follow. It must agree with the test further down
        // that writes them.
        if (!x->m_attributes.empty())
            i(66, 1);
        g(2, nameOf(x->m_block));
        // Written without the worldToPlane step that circles and texts need, unlike their
        // positions.
        p(10, x->m_ocsPosition);
        d(41, x->m_scale.x);
        d(42, x->m_scale.y);
        d(43, x->m_scale.z);
        d(50, deg(x->m_rotation));
        // An array insert is a block reference with a grid added, so it shares this branch and
        // only adds its counts and spacings.
        if (auto* m = KvDbMInsertBlock::cast(e)) {
            i(70, m->m_columns);
            i(71, m->m_rows);
            d(44, m->m_columnSpacing);
            d(45, m->m_rowSpacing);
        }
        v(210, x->m_normal);
        // As with POLYLINE, the extended data has to precede the attached records, and the branch
        // returns to avoid writing it twice.
        xdata(e);
        // Each attribute is written by a nested call, with its own head and extended data. The
        // closing SEQEND is written only in this case; an INSERT without attributes has none.
        if (!x->m_attributes.empty()) {
            for (KvDbObjectId id : x->m_attributes)
                if (auto* a = KvDbEntity::cast(KvDbObjectIdAccess::get(id)))
                    entity(a, paper);
            if (auto* s = KvDbSequenceEnd::cast(KvDbObjectIdAccess::get(x->m_seqEnd))) {
                entityHead("SEQEND", s, paper);
                xdata(s);
            } else {
                g(0, "SEQEND");
                g(8, "0");
            }
        }
        return;
    } else if (auto* x = KvDbDimension::cast(e)) {
        entityHead("DIMENSION", e, paper);
        g(100, "AcDbDimension");
        if (!x->m_block.isNull())
            g(2, nameOf(x->m_block));
        p(10, x->m_defPoint);
        p(11, x->m_textPosition);
        i(70, x->m_type);
        g(1, x->m_text);
        d(42, x->m_measurement);
        v(210, x->m_normal);
        p(13, x->m_point13);
        p(14, x->m_point14);
        d(50, deg(x->m_rotation));
    } else if (auto* x = KvDbLeader::cast(e)) {
        entityHead("LEADER", e, paper);
        g(100, "AcDbLeader");
        i(71, x->m_arrow);
        i(72, x->m_pathType);
        i(76, static_cast<long long>(x->m_vertices.size()));
        for (const auto& pt : x->m_vertices)
            p(10, pt);
        v(210, x->m_normal);
        if (!x->m_annotation.isNull())
            h(340, x->m_annotation);
    } else if (auto* x = KvDbFcf::cast(e)) {
        entityHead("TOLERANCE", e, paper);
        g(100, "AcDbFcf");
        p(10, x->m_location);
        v(11, x->m_direction);
        v(210, x->m_normal);
        g(1, x->m_text);
    } else if (auto* x = KvDbHatch::cast(e)) {
        entityHead("HATCH", e, paper);
        g(100, "AcDbHatch");
        // Loops hold flat points, so the height of the whole hatch is carried by z here.
        p(10, {0, 0, x->m_elevation});
        v(210, x->m_normal);
        g(2, x->m_pattern);
        i(70, x->m_solid ? 1 : 0);
        i(71, x->m_associative ? 1 : 0);
        i(91, static_cast<long long>(x->m_loops.size()));
        for (const auto& loop : x->m_loops) {
            i(92, loop.type);
            // The loop type decides the layout of what follows: a polyline loop is a run of
            // vertices with bulges, any other loop a run of edges, each opened by its own type in
            // 72. Code 93 counts the vertices in the first case and the edges in the second.
            if (loop.type & KvDbHatch::kPolyline) {
                i(72, 1);
                i(73, loop.closed ? 1 : 0);
                i(93, static_cast<long long>(loop.vertices.size()));
                for (std::size_t k = 0; k < loop.vertices.size(); ++k) {
                    p2(10, loop.vertices[k]);
                    // The bulge list may be shorter than the vertex list; the missing ones are
                    // written as 0, a straight segment.
                    d(42, k < loop.bulges.size() ? loop.bulges[k] : 0.0);
                }
            } else {
                i(93, static_cast<long long>(loop.edges.size()));
                for (const auto& ed : loop.edges) {
                    i(72, ed.type);
                    switch (ed.type) {
                    case KvDbHatch::kLine: p2(10, ed.start); p2(11, ed.end); break;
                    case KvDbHatch::kCirArc:
                        p2(10, ed.center); d(40, ed.radius); d(50, ed.startAngle); d(51, ed.endAngle);
                        i(73, ed.counterClockwise ? 1 : 0);
                        break;
                    case KvDbHatch::kEllArc:
                        p2(10, ed.center); p2(11, ed.majorAxis); d(40, ed.radius); d(50, ed.startAngle);
                        d(51, ed.endAngle); i(73, ed.counterClockwise ? 1 : 0);
                        break;
                    // Any type other than the three above is written as a spline. Without spline
                    // data the empty kNone stands in, so the counts are zero and the group layout
                    // stays complete.
                    default: {
                        static const KvDbHatch::SplineEdge kNone;
                        const KvDbHatch::SplineEdge& sp = ed.spline ? *ed.spline : kNone;
                        i(94, sp.degree);
                        i(73, sp.rational ? 1 : 0);
                        i(74, sp.periodic ? 1 : 0);
                        i(95, static_cast<long long>(sp.knots.size()));
                        i(96, static_cast<long long>(sp.controlPoints.size()));
                        for (double k : sp.knots)
                            d(40, k);
                        for (std::size_t k = 0; k < sp.controlPoints.size(); ++k) {
                            p2(10, sp.controlPoints[k]);
                            // Only a rational spline has weights in the file, one behind each
                            // control point; a missing one counts as 1.
                            if (sp.rational)
                                d(42, k < sp.weights.size() ? sp.weights[k] : 1.0);
                        }
                        i(97, static_cast<long long>(sp.fitPoints.size()));
                        for (const auto& f : sp.fitPoints)
                            p2(11, f);
                        p2(12, sp.startTangent);
                        p2(13, sp.endTangent);
                        break;
                    }
                    }
                }
            }
            // The handles of the objects that the boundary came from close each loop, with their
            // count in front, even when it is zero.
            i(97, static_cast<long long>(loop.sources.size()));
            for (KvDbObjectId s : loop.sources)
                h(330, s);
        }
        i(75, x->m_style);
        i(76, x->m_patternType);
        d(52, deg(x->m_patternAngle));
        d(41, x->m_patternScale);
        i(77, x->m_patternDouble ? 1 : 0);
        i(78, static_cast<long long>(x->m_patternLines.size()));
        for (const auto& pl : x->m_patternLines) {
            d(53, deg(pl.angle));
            d(43, pl.base.x);
            d(44, pl.base.y);
            d(45, pl.offset.x);
            d(46, pl.offset.y);
            i(79, static_cast<long long>(pl.dashes.size()));
            for (double dash : pl.dashes)
                d(49, dash);
        }
        if (x->m_gradient)
            i(450, 1);
        i(98, static_cast<long long>(x->m_seeds.size()));
        for (const auto& s : x->m_seeds)
            p2(10, s);
    } else if (auto* x = KvDbRay::cast(e)) {
        entityHead("RAY", e, paper);
        g(100, "AcDbRay");
        p(10, x->m_base);
        v(11, x->m_direction);
    } else if (auto* x = KvDbXline::cast(e)) {
        entityHead("XLINE", e, paper);
        g(100, "AcDbXline");
        p(10, x->m_base);
        v(11, x->m_direction);
    } else if (auto* x = KvDbSubDMesh::cast(e)) {
        entityHead("MESH", e, paper);
        g(100, "AcDbSubDMesh");
        i(71, x->m_version);
        i(72, x->m_blendCrease);
        i(91, x->m_level);
        i(92, static_cast<long long>(x->m_vertices.size()));
        for (const auto& pt : x->m_vertices)
            p(10, pt);
        // The count is that of the integers in the list, not of the faces.
        i(93, static_cast<long long>(x->m_faces.size()));
        for (int f : x->m_faces)
            i(90, f);
        // Edges are held as pairs of vertex indices in one flat list, so the count is half its
        // size: six integers are three edges, followed by six groups of code 90.
        i(94, static_cast<long long>(x->m_edges.size() / 2));
        for (int ed : x->m_edges)
            i(90, ed);
        i(95, static_cast<long long>(x->m_creases.size()));
        for (double c : x->m_creases)
            d(140, c);
    } else if (auto* x = KvDbRasterImage::cast(e)) {
        entityHead("IMAGE", e, paper);
        g(100, "AcDbRasterImage");
        p(10, x->m_origin);
        v(11, x->m_u);
        v(12, x->m_v);
        p2(13, x->m_size);
        if (!x->m_imageDef.isNull())
            h(340, x->m_imageDef);
        i(70, x->m_displayFlags);
        for (const auto& c : x->m_clip)
            p2(14, c);
    } else if (auto* x = KvDbOle2Frame::cast(e)) {
        entityHead("OLE2FRAME", e, paper);
        g(100, "AcDbOle2Frame");
        p(10, x->m_upperLeft);
        p(11, x->m_lowerRight);
    } else if (auto* x = KvDbLight::cast(e)) {
        entityHead("LIGHT", e, paper);
        g(100, "AcDbLight");
        g(1, x->m_name);
        i(70, x->m_type);
        i(290, x->m_on ? 1 : 0);
        i(291, x->m_plot ? 1 : 0);
        p(10, x->m_position);
        p(11, x->m_target);
        d(40, x->m_intensity);
        i(63, x->m_lightColor.colorIndex());
        if (x->m_lightColor.isByColor())
            i(421, x->m_lightColor.rgb());
        i(292, x->m_shadows ? 1 : 0);
        i(72, x->m_attenuation);
        d(50, deg(x->m_hotspot));
        d(51, deg(x->m_falloff));
    } else if (auto* x = KvDbModelerEntity::cast(e)) {
        // Three types share this body; whatever is neither a 3D solid nor a body is written as a
        // REGION.
        entityHead(KvDb3dSolid::cast(e) ? "3DSOLID" : KvDbBody::cast(e) ? "BODY" : "REGION", e, paper);
        g(100, "AcDbModelerGeometry");
        i(70, x->m_version);
        // The data is one string with several lines, and each line becomes a group of code 1:
        // "a\nb\n" gives "a" and "b". A line feed at the very end adds no empty group, a blank
        // line in the middle does, and empty data writes nothing.
        std::size_t at = 0;
        while (at < x->m_data.size()) {
            std::size_t nl = x->m_data.find('\n', at);
            if (nl == std::string::npos)
                nl = x->m_data.size();
            g(1, std::string_view(x->m_data).substr(at, nl - at));
            at = nl + 1;
        }
    } else if (auto* x = KvDbViewport::cast(e)) {
        entityHead("VIEWPORT", e, paper);
        g(100, "AcDbViewport");
        p(10, x->m_center);
        d(40, x->m_width);
        d(41, x->m_height);
        i(69, x->m_number);
    } else if (auto* x = KvDbProxyEntity::cast(e)) {
        // The temporary string lives until the end of this call, which is long enough for c_str().
        // No 100 marker is added, so the body is just what the raw groups hold.
        entityHead(dxfUtf8(x->m_dxfName).c_str(), e, paper);
        rawGroups(x->m_rawBegin, x->m_rawCount);
    } else {
        return; // a vertex or sequence end is written with its owner
    }
    xdata(e);
}

// Writes every block definition, the two spaces included, between BLOCK and ENDBLK. The properties
// already given in the BLOCK_RECORD table are not repeated, apart from the name.
void DxfWriter::blocks()
{
    g(0, "SECTION");
    g(2, "BLOCKS");
    auto* bt = KvDbSymbolTable::cast(KvDbObjectIdAccess::get(m_db.m_blockTable));
    // Without a block table the loop runs over an empty list and the section stays empty. The ids
    // must resolve to block records, as the cast below is unchecked.
    for (KvDbObjectId id : bt ? bt->m_records : std::vector<KvDbObjectId>{}) {
        auto* b = static_cast<const KvDbBlockTableRecord*>(KvDbObjectIdAccess::get(id));
        bool space = id == m_db.m_modelSpace || id == m_db.m_paperSpace;
        g(0, "BLOCK");
        g(8, "0");
        g(2, b->m_name);
        i(70, b->m_blockFlags);
        p(10, b->m_origin);
        g(3, b->m_name);
        g(1, b->m_path);
        if (!b->m_description.empty())
            g(4, b->m_description);
        // Model and paper space appear here as empty shells; entities() writes their contents,
        // which would otherwise be in the file twice.
        if (!space)
            for (KvDbObjectId e : b->m_entities)
                entity(static_cast<const KvDbEntity*>(KvDbObjectIdAccess::get(e)), false);
        g(0, "ENDBLK");
        g(8, "0");
    }
    g(0, "ENDSEC");
}

// Writes the contents of the two spaces into one section, model space first. What tells them apart
// on reading is group 67, which entityHead writes when the paper flag is set.
void DxfWriter::entities()
{
    g(0, "SECTION");
    g(2, "ENTITIES");
    for (KvDbObjectId space : {m_db.m_modelSpace, m_db.m_paperSpace}) {
        auto* b = KvDbBlockTableRecord::cast(KvDbObjectIdAccess::get(space));
        // A space that does not resolve to a block record is passed over, and the section is still
        // closed properly.
        if (!b)
            continue;
        for (KvDbObjectId e : b->m_entities)
            entity(static_cast<const KvDbEntity*>(KvDbObjectIdAccess::get(e)), space == m_db.m_paperSpace);
    }
    g(0, "ENDSEC");
}

// Writes one object that is neither an entity nor part of a symbol table. Each branch writes its
// own head, so a class without a branch leaves no trace in the file rather than a head without a
// body.
void DxfWriter::object(const KvDbObject* o)
{
    if (auto* x = KvDbDictionary::cast(o)) {
        objectHead(x->m_withDefault ? "ACDBDICTIONARYWDFLT" : "DICTIONARY", o);
        g(100, "AcDbDictionary");
        i(280, x->m_hardOwner ? 1 : 0);
        i(281, x->m_cloning);
        // An entry is a key under 3 and a handle under 350, in that order. Entries with a null id
        // are dropped together with their key, as a key alone would upset the pairing.
        for (const auto& entry : x->m_entries) {
            if (entry.id.isNull())
                continue;
            g(3, entry.key);
            h(350, entry.id);
        }
        if (x->m_withDefault) {
            g(100, "AcDbDictionaryWithDefault");
            if (!x->m_default.isNull())
                h(340, x->m_default);
        }
    } else if (auto* x = KvDbXrecord::cast(o)) {
        objectHead("XRECORD", o);
        g(100, "AcDbXrecord");
        i(280, x->m_cloning);
        rawGroups(x->m_dataBegin, x->m_dataCount);
        return; // the data runs to the end of the record
    } else if (auto* x = KvDbMaterial::cast(o)) {
        objectHead("MATERIAL", o);
        g(100, "AcDbMaterial");
        g(1, x->m_name);
        g(2, x->m_description);
        // Colours and maps repeat the same layout under different codes, so the codes are passed
        // in. The cast to 32 bits means that a colour value with its top bit set is written as a
        // negative number.
        auto color = [&](const KvGiMaterialColor& c, int method, int factor, int value) {
            i(method, c.method());
            d(factor, c.factor());
            i(value, static_cast<std::int32_t>(c.color()));
        };
        // The arguments after the map are group codes, in the order in which the values are
        // written. They follow no regular step from one map to the next, so check each call
        // against the reader before changing one.
        auto map = [&](const KvGiMaterialMap& m, int blend, int source, int file, int proj, int tiling, int autoT,
                       int matrix) {
            d(blend, m.blendFactor());
            i(source, m.source());
            // The file name is written only for a texture that comes from an image file; for
            // others the group is missing.
            if (auto* t = KvGiImageFileTexture::cast(m.texture()))
                g(file, t->sourceFileName());
            i(proj, m.mapper().projection());
            i(tiling, m.mapper().uTiling());
            i(autoT, m.mapper().autoTransform());
            // The sixteen matrix entries all share one code and are told apart by order alone, row
            // by row.
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    d(matrix, m.mapper().transform().entry[r][c]);
        };
        color(x->m_ambient, 70, 40, 90);
        color(x->m_diffuse, 71, 41, 91);
        map(x->m_diffuseMap, 42, 72, 3, 73, 74, 75, 43);
        d(44, x->m_gloss);
        color(x->m_specular, 76, 45, 92);
        map(x->m_specularMap, 46, 77, 4, 78, 79, 170, 47);
        map(x->m_reflectionMap, 48, 171, 6, 172, 173, 174, 49);
        d(140, x->m_opacity);
        map(x->m_opacityMap, 141, 175, 7, 176, 177, 178, 142);
        map(x->m_bumpMap, 143, 179, 8, 270, 271, 272, 144);
        d(145, x->m_refractionIndex);
        map(x->m_refractionMap, 146, 273, 9, 274, 275, 276, 147);
        d(148, x->m_translucence);
        d(149, x->m_selfIllumination);
        d(468, x->m_reflectivity);
        i(93, x->m_illumination);
        i(94, x->m_channelFlags);
        i(282, x->m_mode);
        i(290, x->m_twoSided ? 1 : 0);
    } else if (auto* x = KvDbSun::cast(o)) {
        objectHead("SUN", o);
        g(100, "AcDbSun");
        i(90, 1);
        i(290, x->m_on ? 1 : 0);
        i(63, x->m_color.colorIndex());
        if (x->m_color.isByColor())
            i(421, x->m_color.rgb());
        d(40, x->m_intensity);
        i(291, x->m_shadows ? 1 : 0);
        i(91, x->m_julianDay);
        i(92, x->m_seconds);
        i(292, x->m_daylightSaving ? 1 : 0);
        i(70, x->m_shadowType);
        i(71, x->m_shadowMapSize);
        i(280, x->m_shadowSoftness);
    } else if (auto* x = KvDbLayout::cast(o)) {
        objectHead("LAYOUT", o);
        g(100, "AcDbLayout");
        g(1, x->m_name);
        i(71, x->m_tabOrder);
        // This 330 stands behind the AcDbLayout marker and names the layout's block, whereas the
        // one from objectHead, in front of the marker, names the owner.
        if (!x->m_block.isNull())
            h(330, x->m_block);
    } else if (auto* x = KvDbProxyObject::cast(o)) {
        // As with proxy entities, only the head is made here, and the kept groups supply the body.
        objectHead(dxfUtf8(x->m_dxfName).c_str(), o);
        rawGroups(x->m_rawBegin, x->m_rawCount);
    } else {
        return;
    }
    xdata(o);
}

// Writes the remaining objects in the order in which the database holds them, after the root.
void DxfWriter::objects()
{
    g(0, "SECTION");
    g(2, "OBJECTS");
    // The root dictionary of named objects comes first: readers take the first dictionary as the root.
    const KvDbObject* root = KvDbObjectIdAccess::get(m_db.m_namedObjects);
    if (root)
        object(root);
    // The root is already out, and entities, tables and table records have sections of their own;
    // writing any of them here would put the same handle in the file twice.
    for (const auto& obj : m_db.m_objects)
        if (obj.get() != root && !KvDbEntity::cast(obj.get()) && !KvDbSymbolTable::cast(obj.get()) &&
            !KvDbSymbolTableRecord::cast(obj.get()))
            object(obj.get());
    g(0, "ENDSEC");
}

// The order of the sections matters: names and definitions come before the entities that refer to
// them, and the EOF group closes the file. It only fills the buffer.
void DxfWriter::write()
{
    header();
    classes();
    tables();
    blocks();
    entities();
    objects();
    g(0, "EOF");
}

namespace {

// Gives the path in UTF-8 with forward slashes. Changing single bytes is sound because no byte of
// a multi-byte UTF-8 character can equal a backslash. A null path gives an empty string.
std::string systemPathOf(const char16_t* path)
{
    std::string p = dxfUtf8(path ? std::u16string_view(path) : std::u16string_view());
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

} // namespace

// Writes the database to a file, with precision as DxfWriter understands it. A null or empty name
// answers eInvalidInput, a file that cannot be opened or fully written eFileWriteError, and
// running out of memory eOutOfMemory.
Kv::ErrorStatus KvDbDatabase::dxfOut(const char16_t* fileName, int precision, KvDb::KvDbDwgVersion, bool)
{
    if (!fileName || !*fileName)
        return Kv::eInvalidInput;
    try {
        // The text is complete before the file is opened. As "wb" empties an existing file,
        // running out of memory while building the text leaves that file as it was.
        DxfWriter writer(*this, precision);
        writer.write();
        std::string path = systemPathOf(fileName);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return Kv::eFileWriteError;
        const std::string& text = writer.text();
        bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        // fclose comes first in the condition so that the file is closed even after a short write.
        // Its result counts as well, since buffered data may fail to reach the disk only then.
        ok = std::fclose(f) == 0 && ok;
        return ok ? Kv::eOk : Kv::eFileWriteError;
    } catch (const std::bad_alloc&) {
        return Kv::eOutOfMemory;
    }
}

// Always writes ASCII DXF, with the default precision declared for dxfOut, and passes its status
// on.
Kv::ErrorStatus KvDbDatabase::saveAs(const char16_t* fileName, const void*)
{
    return dxfOut(fileName);
}
