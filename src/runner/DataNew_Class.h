// Included files: files the game carries in its data and writes out at start
// (to the temporary directory, the working directory or a folder of its
// choice), and removes again when the game ends. The record of each file is
// data::CDataFile (data/DataFile_Record.h); writing them out is done here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/DataFile_Record.h"

namespace brixel::runner {

using data::CDataFile;
using data::FindIncludedFile;
using data::ExportKind;
using data::IncludedFiles;

// Reports through the error channel; the included-file code never stops the
// load, it only says what it refused.
using ErrorSink = std::function<void(const std::string& message)>;

struct ExportContext {
  std::string temp_directory;
  bool secure_mode = false;
  ErrorSink report;
};

// Writes every stored file whose export kind is not 0. Always true: a refused
// or failed file does not stop the load. A file for the temporary directory
// must stay inside it: an absolute name or one that climbs out with ".." is
// refused with a message.
bool ExportAllIncludedFiles(IncludedFiles& files, const ExportContext& context);
// Deletes the exported files that are marked for removal and that this run
// wrote.
void RemoveAllIncludedFiles(const IncludedFiles& files, const ExportContext& context);

}  // namespace brixel::runner
