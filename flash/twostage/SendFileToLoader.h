#pragma once
// The second stage of the two-stage upgrade: the image sent to the loader as monitor commands,
// a head frame with the command-address set and the size, then 256-byte data frames, each step
// answered by a loader reply.

#include <chrono>
#include <cstdint>
#include <string>

#include "FlashLog.h"
#include "HeldImage.h"
#include "LinkPrimitives.h"
#include "LoaderReply.h"

namespace vindle {

inline constexpr std::uint8_t kLoaderHeadMark = 0x55;
inline constexpr std::size_t kLoaderFrameSize = 256;

// One loader reply awaited; false when the run has ended: cancelled (no line) or the port gone
// (its line).
bool AwaitLoaderReply(FlashLink& link, FlashLog& log, std::chrono::milliseconds gap,
                      LoaderReply& reply);

// The head frame, 0x55, the set, then the file size least significant byte first, and the
// data frames go out as monitor commands. After the head the loader answers four times (head,
// its own saving of the last page, chip erase, page restore), then once per frame. Each reply's
// line is logged; a bad one ends the stage with its own line, no "ERR: ". A cancel ends it
// without a line; a lost port with one error line. The frames are the held image's bytes, the
// last one filled up with 0xFF.
void SendFileToLoader(FlashLink& link, FlashLog& log, const HeldImage& image,
                      std::uint8_t FSwCmdSet, std::chrono::milliseconds replyGap);

}  // namespace vindle
