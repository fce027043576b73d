// COM stand-in: result codes. HRESULT itself is the 32-bit signed integer of
// win/WinTypes.h; bit 31 set means failure. The values are the ones the
// module and its clients compare against, so they must not change.
#pragma once

#include "win/WinTypes.h"

namespace carrow_com_detail {
constexpr HRESULT MakeResult(std::uint32_t bits) { return static_cast<HRESULT>(bits); }
}

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;

inline constexpr HRESULT E_NOTIMPL = carrow_com_detail::MakeResult(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = carrow_com_detail::MakeResult(0x80004002u);
inline constexpr HRESULT E_POINTER = carrow_com_detail::MakeResult(0x80004003u);
inline constexpr HRESULT E_ABORT = carrow_com_detail::MakeResult(0x80004004u);
inline constexpr HRESULT E_FAIL = carrow_com_detail::MakeResult(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = carrow_com_detail::MakeResult(0x8000FFFFu);
inline constexpr HRESULT E_ACCESSDENIED = carrow_com_detail::MakeResult(0x80070005u);
inline constexpr HRESULT E_HANDLE = carrow_com_detail::MakeResult(0x80070006u);
inline constexpr HRESULT E_OUTOFMEMORY = carrow_com_detail::MakeResult(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = carrow_com_detail::MakeResult(0x80070057u);

// The older 16-bit-era forms of out-of-memory, bad handle and failure. The
// document server answers exactly these to its clients (refused attach or
// detach, no link table, unusable link array), not the forms above.
inline constexpr HRESULT E_OUTOFMEMORY_LEGACY = carrow_com_detail::MakeResult(0x80000002u);
inline constexpr HRESULT E_HANDLE_LEGACY = carrow_com_detail::MakeResult(0x80000006u);
inline constexpr HRESULT E_FAIL_LEGACY = carrow_com_detail::MakeResult(0x80000008u);

// Automation dispatch.
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = carrow_com_detail::MakeResult(0x80020001u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = carrow_com_detail::MakeResult(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = carrow_com_detail::MakeResult(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = carrow_com_detail::MakeResult(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = carrow_com_detail::MakeResult(0x80020006u);
inline constexpr HRESULT DISP_E_BADVARTYPE = carrow_com_detail::MakeResult(0x80020008u);
inline constexpr HRESULT DISP_E_EXCEPTION = carrow_com_detail::MakeResult(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = carrow_com_detail::MakeResult(0x8002000Au);
inline constexpr HRESULT DISP_E_BADINDEX = carrow_com_detail::MakeResult(0x8002000Bu);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = carrow_com_detail::MakeResult(0x8002000Du);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = carrow_com_detail::MakeResult(0x8002000Eu);

// Class objects and registration.
inline constexpr HRESULT CLASS_E_NOAGGREGATION = carrow_com_detail::MakeResult(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = carrow_com_detail::MakeResult(0x80040111u);
inline constexpr HRESULT REGDB_E_READREGDB = carrow_com_detail::MakeResult(0x80040150u);
inline constexpr HRESULT REGDB_E_WRITEREGDB = carrow_com_detail::MakeResult(0x80040151u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = carrow_com_detail::MakeResult(0x80040154u);
inline constexpr HRESULT CO_E_CLASSSTRING = carrow_com_detail::MakeResult(0x800401F3u);
inline constexpr HRESULT CO_E_OBJNOTREG = carrow_com_detail::MakeResult(0x800401FBu);

inline constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline constexpr bool FAILED(HRESULT hr) { return hr < 0; }
