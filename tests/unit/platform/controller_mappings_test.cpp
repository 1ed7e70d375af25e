// Game controller mappings read from a gamecontrollerdb.txt: only this
// platform's, the later of two for one device, within the bounds of size
// and count, and never past a stop request.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Platform_ControllerMappings.h"
#include "platform/Platform_Stop.h"

namespace brixel::platform {
namespace {

std::string Guid(size_t n) {
  char text[33];
  std::snprintf(text, sizeof text, "03000000%024zx", n);
  return text;
}

std::string Mapping(size_t n, const char* platform = "Linux") {
  return Guid(n) + ",Pad " + std::to_string(n) + ",a:b0,b:b1,platform:" + platform + ",";
}

TEST(ControllerMappings, KeepsThisPlatformsAndTheLaterOfTwo) {
  const std::string text = "# a comment\n\n" + Mapping(1) + "\r\n" + Mapping(2, "Windows") + "\n" +
                           "0300000000000000000000000000000A,No platform,a:b3,\n" + "not a mapping\n" +
                           "030000,short,a:b0,\n" + Guid(1) + ",Pad 1 again,a:b5,platform:Linux,\n";
  RControllerMappings mappings;
  std::string warning;
  ASSERT_EQ(AddControllerMappings(text, "db.txt", mappings, warning), MappingsRead::kRead);
  EXPECT_EQ(warning, "");
  EXPECT_EQ(mappings.by_guid.size(), 2u);
  EXPECT_EQ(mappings.by_guid.at(Guid(1)), Guid(1) + ",Pad 1 again,a:b5,platform:Linux,");
  EXPECT_EQ(mappings.by_guid.count("0300000000000000000000000000000a"), 1u);
  EXPECT_EQ(mappings.by_guid.count(Guid(2)), 0u);
}

// A hundred thousand mappings are read at once, and only so many kept; a
// file over the size limit is refused by its size.
TEST(ControllerMappings, LargeFilesAreReadWithinTheirBounds) {
  std::string text;
  for (size_t n = 0; n < 100000; ++n) text += Mapping(n) + "\n";
  RControllerMappings mappings;
  std::string warning;
  ASSERT_EQ(AddControllerMappings(text, "db.txt", mappings, warning), MappingsRead::kRead);
  EXPECT_EQ(mappings.by_guid.size(), kMostControllerMappings);
  EXPECT_EQ(warning, "db.txt: " + std::to_string(100000 - kMostControllerMappings) +
                         " game controller mappings left out; at most " + std::to_string(kMostControllerMappings) +
                         " are read");

  const auto file = std::filesystem::temp_directory_path() / ("brixel_mappings_" + std::to_string(::getpid()));
  std::ofstream(file) << Mapping(7) << "\n";
  std::filesystem::resize_file(file, kLargestMappingFileBytes + 1);
  RControllerMappings none;
  warning.clear();
  EXPECT_EQ(ReadControllerMappings(file, none, warning), MappingsRead::kRead);
  EXPECT_TRUE(none.by_guid.empty());
  EXPECT_NE(warning.find("it is larger than 8 MB"), std::string::npos) << warning;
  std::filesystem::remove(file);
}

TEST(ControllerMappings, AStopRequestEndsTheReading) {
  std::string text;
  for (size_t n = 0; n < 50000; ++n) text += Mapping(n) + "\n";
  RequestStop(SIGTERM);
  RControllerMappings mappings;
  std::string warning;
  EXPECT_EQ(AddControllerMappings(text, "db.txt", mappings, warning), MappingsRead::kStopped);
  EXPECT_LT(mappings.by_guid.size(), 5000u);
  ClearStopRequest();
}

}  // namespace
}  // namespace brixel::platform
