// What --bundle leaves to the player's machine, and how it reads ldd.
#include "project/Pack_Bundle.h"

#include <gtest/gtest.h>

namespace brixel::project {
namespace {

TEST(PackBundle, BaseSystemBySoname) {
  struct Case {
    const char* soname;
    bool base;
  };
  const Case cases[] = {
      {"libc.so.6", true},           {"ld-linux-x86-64.so.2", true}, {"libstdc++.so.6", true},
      {"libGL.so.1", true},          {"libEGL.so.1", true},          {"libOpenGL.so.0", true},
      {"libdrm_amdgpu.so.1", true},  {"libX11.so.6", true},          {"libxcb-randr.so.0", true},
      {"libwayland-client.so.0", true}, {"libasound.so.2", true},   {"libpulse-simple.so.0", true},
      // Near names that are not the base system's.
      {"libcairo.so.2", false},      {"libmp3lame.so.0", false},     {"libGLEW.so.2.2", false},
      {"libcrypt.so.1", false},      {"libmd.so.0", false},          {"libSDL2-2.0.so.0", false},
      {"libz.so.1", false},          {"libasan.so.8", false},        {"libgomp.so.1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsBaseLibrary(c.soname), c.base) << c.soname;
}

TEST(PackBundle, ReadsLddListing) {
  const RLddListing listing = ParseLddOutput(
      "\tlinux-vdso.so.1 (0x00007ffd5b9e5000)\n"
      "\tlibz.so.1 => /lib/x86_64-linux-gnu/libz.so.1 (0x00007f0c1a000000)\n"
      "\tlibodd.so.2 => /opt/a path/libodd.so.2 (0x00007f0c1a100000)\n"
      "\tlibgone.so.3 => not found\n"
      "\t/lib64/ld-linux-x86-64.so.2 (0x00007f0c1b000000)\n");
  ASSERT_EQ(listing.found.size(), 2u);
  EXPECT_EQ(listing.found.at("libz.so.1"), "/lib/x86_64-linux-gnu/libz.so.1");
  EXPECT_EQ(listing.found.at("libodd.so.2"), "/opt/a path/libodd.so.2");
  EXPECT_EQ(listing.missing, std::vector<std::string>{"libgone.so.3"});
}

}  // namespace
}  // namespace brixel::project
