// COM stand-in: the one owning pointer for COM interfaces. It holds one
// reference and releases it when it goes; copies add a reference. Interface
// ids are passed explicitly, as there is no compiler support for binding an
// id to a type here.
#pragma once

#include "com/Unknown.h"

#include <cstddef>
#include <utility>

template <class T>
class ComPtr
{
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Adds a reference: the caller keeps its own.
    explicit ComPtr(T* p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.m_p) {}
    ComPtr(ComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    ~ComPtr() { Reset(); }

    ComPtr& operator=(const ComPtr& other)
    {
        ComPtr(other).Swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        ComPtr(std::move(other)).Swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t)
    {
        Reset();
        return *this;
    }

    // Takes over a reference the caller owned (an "out" parameter's).
    static ComPtr Adopt(T* p)
    {
        ComPtr result;
        result.m_p = p;
        return result;
    }
    void Attach(T* p)
    {
        Reset();
        m_p = p;
    }
    // Gives the reference to the caller.
    [[nodiscard]] T* Detach() { return std::exchange(m_p, nullptr); }

    void Reset()
    {
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    void Swap(ComPtr& other) noexcept { std::swap(m_p, other.m_p); }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    // For "out" parameters: drops the current reference first.
    T** ReleaseAndGetAddressOf()
    {
        Reset();
        return &m_p;
    }
    void** ReleaseAndGetVoidAddressOf()
    {
        Reset();
        return reinterpret_cast<void**>(&m_p);
    }

    // QueryInterface into another pointer; `out` is empty on failure.
    template <class U>
    HRESULT As(REFIID iid, ComPtr<U>& out) const
    {
        if (!m_p) {
            out.Reset();
            return E_POINTER;
        }
        return m_p->QueryInterface(iid, out.ReleaseAndGetVoidAddressOf());
    }

private:
    T* m_p = nullptr;
};
