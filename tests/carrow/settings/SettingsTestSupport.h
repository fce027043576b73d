// Shared set-up of the settings tests: the module's strings under a module
// handle of the tests' own, a fresh folder per test that is also the host's
// plug-in configuration folder, host units put back after each test, and an
// in-memory chunk tree that stands for the scene file.
#pragma once

#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/Interface.h"
#include "link/GetString.h"
#include "win/UiScript.h"
#include "win/WinResources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// As a static of an inline function, the anchor is one object across all source files that include
// this header, so each of them gets the same handle. Only its address is used.
inline HINSTANCE SettingsTestModule()
{
    static int anchor = 0;
    return reinterpret_cast<HINSTANCE>(&anchor);
}

// Each test gets its own folder and string registration; host directory, units and script queue
// are global, so what SetUp changes there TearDown has to undo. A derived fixture calls this SetUp
// first and this TearDown last.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModuleResources res;
        res.strings = GetStringResources(&res.stringCount);
        ASSERT_TRUE(RegisterModuleResources(SettingsTestModule(), res));
        SetStringModuleHandle(SettingsTestModule());

        const char* root = std::getenv("CARROW_TEST_TMP");
        std::filesystem::path base = root != nullptr ? root : std::filesystem::temp_directory_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        // Parameterised tests carry a '/' in their names, which would otherwise turn one folder
        // name into nested folders.
        for (char& c : name)
            if (c == '/')
                c = '_';
        // The process id keeps parallel runs of the test program apart, the suite and test name
        // keep the tests of one run apart.
        m_folder = base / ("settings-" + std::to_string(::getpid()) + "-" + name);
        // Process ids are reused, so a folder left by an earlier run could have this very name;
        // its files must not leak into the test.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "plugcfg");
        // Read before SetDir replaces it, because TearDown puts this value back.
        m_oldDir = GetCOREInterface()->GetDir(APP_PLUGCFG_DIR);
        ASSERT_TRUE(GetCOREInterface()->SetDir(APP_PLUGCFG_DIR, (m_folder / "plugcfg").string()));
        GetCOREInterface()->GetMasterUnitInfo(&m_oldType, &m_oldScale);
        SetUnits(UNITS_INCHES, 1.0f);
        // Emptied last, so that LogTexts shows what the test caused and not lines from the set-up
        // above.
        GetCOREInterface()->Log()->Clear();
        UiScript::Reset();
    }
    void TearDown() override
    {
        UiScript::Reset();
        GetCOREInterface()->SetMasterUnitInfo(m_oldType, m_oldScale);
        GetCOREInterface()->SetDir(APP_PLUGCFG_DIR, m_oldDir);
        // The string handle is cleared before its module is unregistered, so it does not point at
        // a module that is already gone.
        SetStringModuleHandle(nullptr);
        UnregisterModuleResources(SettingsTestModule());
        // With an error code, remove_all reports a failed deletion there instead of throwing out
        // of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

    // A failed ASSERT returns from this function only; the calling test is marked as failed but
    // runs on.
    static void SetUnits(int type, float scale) { ASSERT_TRUE(GetCOREInterface()->SetMasterUnitInfo(type, scale)); }
    std::string Path(const std::string& leaf) const { return (m_folder / leaf).string(); }
    static void WriteFile(const std::string& file, const std::string& text)
    {
        // Binary mode keeps line ends exactly as given, so tests can compare files byte for byte.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // A file that cannot be opened gives an empty string, the same answer as an empty file.
    static std::string ReadFile(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::vector<std::string> LogTexts()
    {
        std::vector<std::string> texts;
        for (const auto& line : GetCOREInterface()->Log()->Lines())
            texts.push_back(line.text);
        return texts;
    }

private:
    std::filesystem::path m_folder;
    std::string m_oldDir;
    int m_oldType = UNITS_INCHES;
    float m_oldScale = 1.0f;
};

// One chunk of the scene file: its id, its data, the chunks it holds.
struct Chunk {
    unsigned short id = 0;
    std::vector<std::uint8_t> data;
    std::vector<Chunk> children;

    // Finds the first child with the id among direct children only. The pointer goes stale as soon
    // as `children` grows or the chunk is moved.
    const Chunk* Child(unsigned short childId) const
    {
        for (const Chunk& c : children)
            if (c.id == childId)
                return &c;
        return nullptr;
    }
    std::int32_t Int() const
    {
        // Fewer than four bytes read as 0, so a stored 0 and a missing value look alike; check
        // data.size() where that matters. Copying the bytes avoids an unaligned read.
        std::int32_t v = 0;
        if (data.size() >= 4)
            std::memcpy(&v, data.data(), 4);
        return v;
    }
    float Float() const
    {
        float v = 0;
        if (data.size() >= 4)
            std::memcpy(&v, data.data(), 4);
        return v;
    }
};

inline Chunk IntChunk(unsigned short id, std::int32_t v)
{
    Chunk c{id, {}, {}};
    c.data.resize(4);
    std::memcpy(c.data.data(), &v, 4);
    return c;
}
inline Chunk FloatChunk(unsigned short id, float v)
{
    Chunk c{id, {}, {}};
    c.data.resize(4);
    std::memcpy(c.data.data(), &v, 4);
    return c;
}
inline Chunk ByteChunk(unsigned short id, std::uint8_t v) { return Chunk{id, {v}, {}}; }
inline Chunk WStringChunk(unsigned short id, const std::u16string& s)
{
    Chunk c{id, {}, {}};
    // The terminating zero is stored too: a string of three units takes (3 + 1) * 2 = 8 bytes.
    c.data.resize((s.size() + 1) * 2);
    std::memcpy(c.data.data(), s.c_str(), c.data.size());
    return c;
}
inline Chunk Block(unsigned short id, std::vector<Chunk> children) { return Chunk{id, {}, std::move(children)}; }

// Writes into a chunk tree; the write numbered failAt (1-based) fails.
class MemSave : public ISave {
public:
    Chunk root;
    // The counter is raised before the comparison, so the first write is number 1 and the default
    // 0 lets every write succeed.
    int failAt = 0;
    int writes = 0;

    // The stack holds the address of this object's own root, so a MemSave must not be copied or
    // moved.
    MemSave() { m_stack.push_back(&root); }
    void BeginChunk(USHORT id) override
    {
        // Growing the vector may move finished siblings, but no stack entry points at those: the
        // stack holds only the open chunks, and a new child is added to the innermost one alone.
        m_stack.back()->children.push_back(Chunk{id, {}, {}});
        m_stack.push_back(&m_stack.back()->children.back());
    }
    void EndChunk() override
    {
        // The root stays on the stack, so a surplus EndChunk does nothing and back() remains
        // valid.
        if (m_stack.size() > 1)
            m_stack.pop_back();
    }
    int CurChunkDepth() override { return static_cast<int>(m_stack.size()) - 1; }
    IOResult Write(const void* buf, ULONG nbytes, ULONG* nwrit) override
    {
        // The failing write leaves the chunk's data as it was and still counts. A string is one
        // write, terminator included.
        if (++writes == failAt) {
            if (nwrit)
                *nwrit = 0;
            return IO_ERROR;
        }
        const auto* p = static_cast<const std::uint8_t*>(buf);
        m_stack.back()->data.insert(m_stack.back()->data.end(), p, p + nbytes);
        if (nwrit)
            *nwrit = nbytes;
        return IO_OK;
    }
    IOResult WriteCString(const char* str) override
    {
        return Write(str, static_cast<ULONG>(std::strlen(str) + 1), nullptr);
    }
    IOResult WriteWString(const char16_t* str) override
    {
        std::size_t n = 0;
        while (str[n] != 0)
            ++n;
        return Write(str, static_cast<ULONG>((n + 1) * 2), nullptr);
    }
    int GetRefID(void*) override { return -1; }

private:
    std::vector<Chunk*> m_stack;
};

// Reads a chunk tree: the children of `top` are the block being loaded.
// Closing a chunk with the id failCloseId fails.
class MemLoad : public ILoad {
public:
    // The tree is moved into the member first and the frame then points into it; the frames stay
    // valid only while this object stays in place.
    explicit MemLoad(Chunk top) : m_top(std::move(top)) { m_stack.push_back(Frame{&m_top, 0, 0}); }
    bool obsolete = false;
    unsigned short failCloseId = 0;

    IOResult OpenChunk() override
    {
        Frame& f = m_stack.back();
        if (f.next >= f.chunk->children.size())
            return IO_END;
        // Opening does not advance `next`; CloseChunk does. `f` must not be used after the push,
        // which may reallocate the stack.
        m_stack.push_back(Frame{&f.chunk->children[f.next], 0, 0});
        return IO_OK;
    }
    USHORT CurChunkID() override { return m_stack.back().chunk->id; }
    ULONG CurChunkLength() override { return static_cast<ULONG>(m_stack.back().chunk->data.size()); }
    int CurChunkDepth() override { return static_cast<int>(m_stack.size()) - 1; }
    IOResult CloseChunk() override
    {
        if (m_stack.size() < 2)
            return IO_ERROR;
        const unsigned short id = m_stack.back().chunk->id;
        // The chunk is left and the parent moves on to the next child even when the close is then
        // reported as failed.
        m_stack.pop_back();
        ++m_stack.back().next;
        return id == failCloseId ? IO_ERROR : IO_OK;
    }
    USHORT PeekNextChunkID() override
    {
        Frame& f = m_stack.back();
        // 0 stands for no further child.
        return f.next < f.chunk->children.size() ? f.chunk->children[f.next].id : 0;
    }
    IOResult Read(void* buf, ULONG nbytes, ULONG* nread) override
    {
        Frame& f = m_stack.back();
        // `pos` never passes the data size, so this cannot wrap. Asking for 8 bytes where 4 are
        // left copies 4, sets *nread to 4 and returns IO_ERROR.
        const std::size_t left = f.chunk->data.size() - f.pos;
        const std::size_t n = nbytes < left ? nbytes : left;
        std::memcpy(buf, f.chunk->data.data() + f.pos, n);
        f.pos += n;
        if (nread)
            *nread = static_cast<ULONG>(n);
        return n == nbytes ? IO_OK : IO_ERROR;
    }
    IOResult ReadCStringChunk(char** buf) override
    {
        // Takes the whole chunk whatever Read has consumed, and adds a terminator. The buffer
        // belongs to the loader and lasts until the next call.
        m_text.assign(m_stack.back().chunk->data.begin(), m_stack.back().chunk->data.end());
        m_text.push_back(0);
        *buf = reinterpret_cast<char*>(m_text.data());
        return IO_OK;
    }
    IOResult ReadWStringChunk(char16_t** buf) override
    {
        const auto& d = m_stack.back().chunk->data;
        // Five bytes make 5 / 2 + 1 = 3 units: two are copied, the odd byte is dropped and the
        // last unit stays zero as terminator.
        m_wide.assign(d.size() / 2 + 1, 0);
        std::memcpy(m_wide.data(), d.data(), d.size() / 2 * 2);
        *buf = m_wide.data();
        return IO_OK;
    }
    void RecordBackpatch(int, void**) override {}
    void RegisterPostLoadCallback(PostLoadCallback*) override {}
    void RegisterPostLoadCallback(PostLoadCallback*, int) override {}
    void SetObsolete() override { obsolete = true; }

private:
    struct Frame {
        const Chunk* chunk;
        // Index of the child that the next OpenChunk enters; `pos` counts the data bytes already
        // read.
        std::size_t next;
        std::size_t pos;
    };
    Chunk m_top;
    std::vector<Frame> m_stack;
    std::vector<std::uint8_t> m_text;
    std::vector<char16_t> m_wide;
};
