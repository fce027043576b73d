#include "link/FormatRegistry.h"

#include "host/Animatable.h"
#include "host/ClassDirectory.h"
#include "host/SuperClassIds.h"
#include "link/CarrowHold.h"
#include "link/FormatFactory.h"
#include "translate/LinkObjTranslator.h"

namespace {

// Descriptors answer reference targets as their Animatable; anything that is
// not of the expected kind is deleted and counts as no object.
template <typename T>
T* AsKind(void* made)
{
    if (made == nullptr)
        return nullptr;
    auto* anim = static_cast<Animatable*>(made);
    T* object = dynamic_cast<T*>(anim);
    if (object == nullptr)
        anim->DeleteThis();
    return object;
}

}  // namespace

FormatRegistry::~FormatRegistry()
{
    for (Entry& e : m_translators) {
        if (e.cached != nullptr) {
            LinkObjTranslator* t = e.cached;
            e.cached = nullptr;
            t->DeleteMe();
        }
    }
}

int FormatRegistry::AddFormat(const Class_ID& cid)
{
    Entry e;
    e.cid = cid;
    m_formats.push_back(e);
    return 1;
}

int FormatRegistry::AddTranslator(const Class_ID& cid)
{
    Entry e;
    e.cid = cid;
    m_translators.push_back(e);
    return 1;
}

void* FormatRegistry::CreateInstance(Entry& entry)
{
    if (!entry.resolved) {
        entry.resolved = true;
        entry.classEntry = GetClassDirectory().FindClassEntry(REF_TARGET_CLASS_ID, entry.cid);
    }
    if (entry.classEntry == nullptr)
        return nullptr;
    if (entry.desc == nullptr) {
        entry.desc = entry.classEntry->FullCD();
        if (entry.desc == nullptr) {
            entry.classEntry = nullptr;
            return nullptr;
        }
    }
    return entry.desc->Create(FALSE);
}

FormatFactory* FormatRegistry::CreateFactory(std::size_t i) const
{
    if (i >= m_formats.size())
        return nullptr;
    return AsKind<FormatFactory>(CreateInstance(m_formats[i]));
}

FormatFactory* FormatRegistry::CreateFactoryByIndex(int i) const
{
    if (i < 0)
        return nullptr;
    return CreateFactory(static_cast<std::size_t>(i));
}

FormatFactory* FormatRegistry::CreateFactoryByFormat(int code) const
{
    for (std::size_t i = 0; i < m_formats.size(); ++i) {
        FormatFactory* f = CreateFactory(i);
        if (f == nullptr)
            continue;
        if (f->GetFormatCode() == code)
            return f;
        f->DeleteThis();
    }
    return nullptr;
}

int FormatRegistry::FindByExtension(const char* extension, FormatFactory** factory) const
{
    const CStr wanted(extension);
    for (std::size_t i = 0; i < m_formats.size(); ++i) {
        FormatFactory* f = CreateFactory(i);
        if (f == nullptr)
            continue;
        bool match = false;
        for (int x = 0; x < f->NumExts() && !match; ++x) {
            CStr ext;
            f->GetExt(x, ext);
            match = ext.CompareNoCase(wanted) == 0;
        }
        if (match) {
            if (factory != nullptr)
                *factory = f;
            else
                f->DeleteThis();
            return static_cast<int>(i);
        }
        f->DeleteThis();
    }
    return -1;
}

FormatFactory* FormatRegistry::CreateFactoryByFile(const CStr& path) const
{
    const int dot = path.last('.');
    if (dot < 0 || dot + 1 >= path.Length())
        return nullptr;
    FormatFactory* f = nullptr;
    FindByExtension(path.data() + dot + 1, &f);
    return f;
}

int FormatRegistry::FindFormat(const CStr& extension, int& index) const
{
    const int found = FindByExtension(extension.data(), nullptr);
    if (found < 0)
        return 0;
    index = found;
    return 1;
}

int FormatRegistry::FindFormat(int code, int& index) const
{
    for (std::size_t i = 0; i < m_formats.size(); ++i) {
        FormatFactory* f = CreateFactory(i);
        if (f == nullptr)
            continue;
        const bool match = f->GetFormatCode() == code;
        f->DeleteThis();
        if (match) {
            index = static_cast<int>(i);
            return 1;
        }
    }
    return 0;
}

int FormatRegistry::GetFormatCode(int i) const
{
    FormatFactory* f = CreateFactoryByIndex(i);
    if (f == nullptr)
        return -1;
    const int code = f->GetFormatCode();
    f->DeleteThis();
    return code;
}

void FormatRegistry::GetFormat(int i, CStr& description, CStr& fileSpec) const
{
    FormatFactory* f = CreateFactoryByIndex(i);
    if (f == nullptr)
        return;
    f->GetDescription(description);
    f->GetFileSpec(fileSpec);
    f->DeleteThis();
}

LinkObjTranslator* FormatRegistry::CreateTranslator(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= m_translators.size())
        return nullptr;
    CarrowHoldSuspender suspend;
    Entry& e = m_translators[static_cast<std::size_t>(i)];
    if (e.cached != nullptr) {
        LinkObjTranslator* t = e.cached;
        e.cached = nullptr;
        return t;
    }
    return AsKind<LinkObjTranslator>(CreateInstance(e));
}

void FormatRegistry::GiveBack(std::size_t i, LinkObjTranslator* t) const
{
    Entry& e = m_translators[i];
    if (e.cached == nullptr) {
        e.cached = t;
        return;
    }
    t->DeleteMe();
}

int FormatRegistry::SupportsFormat(int i, int code, LinkObjTranslator*& out) const
{
    LinkObjTranslator* t = CreateTranslator(i);
    if (t == nullptr)
        return 0;
    const int answer = t->SupportsFormat(code);
    if (answer != 0) {
        out = t;
        return answer;
    }
    GiveBack(static_cast<std::size_t>(i), t);
    return 0;
}

int FormatRegistry::CanImportType(int i, DbObjAdapter* adapter, LinkObjTranslator*& out) const
{
    LinkObjTranslator* t = CreateTranslator(i);
    if (t == nullptr)
        return 0;
    const int answer = t->CanTranslate(adapter) ? 1 : 0;
    if (answer != 0) {
        out = t;
        return answer;
    }
    GiveBack(static_cast<std::size_t>(i), t);
    return 0;
}
