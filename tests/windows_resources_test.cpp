// What duochk.exe says of itself, read as Explorer and PowerShell read it: the version
// information through the system's version functions, and the manifest from the resources.
#include "helpers_windows.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

/// The program's path as Windows sees it.
std::wstring ProgramPath() {
  return duochk_test::Wide(duochk_test::ProgramPath(DUOCHK_EXE));
}

/// A string of the version information's US English table, or "(none)".
std::string VersionString(const std::vector<char> &Info, const wchar_t *Name) {
  wchar_t *Value = nullptr;
  UINT Units = 0;
  // For the name FileVersion this gives \StringFileInfo\040904B0\FileVersion; a block with its
  // strings under another language or code page answers "(none)" for every name.
  const std::wstring Path = std::wstring(L"\\StringFileInfo\\040904B0\\") + Name;
  // On success Value points into Info itself, so nothing is freed here, and the text is copied out
  // before the function returns.
  if (!VerQueryValueW(Info.data(), Path.c_str(), reinterpret_cast<void **>(&Value), &Units) ||
      Value == nullptr) {
    return "(none)";
  }
  return std::filesystem::path(std::wstring(Value)).u8string();
}

TEST(Resources, VersionInformationGivesTheProjectsVersion) {
  const std::wstring Program = ProgramPath();
  DWORD Handle = 0;
  const DWORD Size = GetFileVersionInfoSizeW(Program.c_str(), &Handle);
  // A size of 0 means the call failed, so the test ends here rather than query an empty buffer.
  ASSERT_GT(Size, 0u) << "no version information";
  std::vector<char> Info(Size);
  ASSERT_TRUE(GetFileVersionInfoW(Program.c_str(), 0, Size, Info.data()));

  VS_FIXEDFILEINFO *Fixed = nullptr;
  UINT Bytes = 0;
  ASSERT_TRUE(VerQueryValueW(Info.data(), L"\\", reinterpret_cast<void **>(&Fixed), &Bytes));
  // Checked before the first read through Fixed, which also points into Info.
  ASSERT_EQ(Bytes, sizeof *Fixed);
  const std::string Numbers = std::to_string(HIWORD(Fixed->dwFileVersionMS)) + "." +
                              std::to_string(LOWORD(Fixed->dwFileVersionMS)) + "." +
                              std::to_string(HIWORD(Fixed->dwFileVersionLS)) + "." +
                              std::to_string(LOWORD(Fixed->dwFileVersionLS));
  EXPECT_EQ(Numbers, DUOCHK_VERSION ".0");
  EXPECT_EQ(Fixed->dwProductVersionMS, Fixed->dwFileVersionMS);
  EXPECT_EQ(Fixed->dwProductVersionLS, Fixed->dwFileVersionLS);
  EXPECT_EQ(Fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  // The strings hold the version as the build defines it, without the ".0" that the numeric form
  // adds as its fourth part.
  EXPECT_EQ(VersionString(Info, L"FileVersion"), DUOCHK_VERSION);
  EXPECT_EQ(VersionString(Info, L"ProductVersion"), DUOCHK_VERSION);
  EXPECT_EQ(VersionString(Info, L"ProductName"), "duochk");
  EXPECT_EQ(VersionString(Info, L"OriginalFilename"), "duochk.exe");
  EXPECT_EQ(VersionString(Info, L"FileDescription"),
            "Compares the date, time and size of two files");
  EXPECT_EQ(VersionString(Info, L"LegalCopyright"),
            "Copyright (c) 2026 the duochk authors. MIT License.");
}

TEST(Resources, ManifestAsksForTheInvokersRightsAndLongPaths) {
  // Mapped as data only: the program's code is not run and its imports are not loaded.
  HMODULE Module = LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(Module, nullptr);
  // Type 24 is RT_MANIFEST, and 1 is the ID under which an executable's own manifest is looked up.
  HRSRC Found = FindResourceW(Module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(Found, nullptr) << "no manifest";
  const char *Text = static_cast<const char *>(LockResource(LoadResource(Module, Found)));
  // A resource has no terminating null, so its size bounds the copy, which must be made before
  // FreeLibrary unmaps Text.
  const std::string Manifest(Text, SizeofResource(Module, Found));
  FreeLibrary(Module);
  // Each part is sought as exact text, so another attribute order, spacing or quoting in the
  // manifest fails the test even where the XML means the same.
  for (const char *Part :
       {"<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
        "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
        "</longPathAware>",
        "<supportedOS Id=\"{e2011457-1546-43c5-a5fe-008deee3d3f0}\"/>",
        "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>",
        "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>",
        "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>",
        "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"}) {
    EXPECT_NE(Manifest.find(Part), std::string::npos) << Part;
  }
}

} // namespace
