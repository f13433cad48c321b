// The engine's settings as a test found them, put back when it ends, however it ends: a test
// may change any of them, and a failed assertion midway leaks nothing into the next test. Root
// moves a test leaves out are brought back.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>

#include "io/output.h"
#include "io/timecontrol.h"
#include "search/searchoptions.h"
#include "search/think.h"
#include "search/threads.h"
#include "search/tt.h"

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        post = PostMode, xboard = XboardMode, uci = UciMode, checkDepth = quiescenceCheckDepth, nullDepth = nullMoveDepth;
        lines = multiPVLines, threads = searchThreads;
        hash = hashMegabytes, entries = TTEntryCount();
        log = LogFile;
        clock = TimeControl;
        saved = true;
    }
    void TearDown() override {
        if (!saved) return;   // a set-up that failed before taking them
        PostMode = post, XboardMode = xboard, UciMode = uci, quiescenceCheckDepth = checkDepth, nullMoveDepth = nullDepth;
        multiPVLines = lines, searchThreads = threads;
        BringBackRootMoves();
        LogFile = log;
        TimeControl = clock;
        if (hashMegabytes == hash && TTEntryCount() == entries) return;
        ReleaseTT();   // the table as it was: its size, or none
        hashMegabytes = hash;
        if (entries) {
            EXPECT_EQ(0, AllocateTT());
        }
    }

private:
    int post = 0, xboard = 0, uci = 0, checkDepth = 0, nullDepth = 0, lines = 1, threads = 1, hash = 0;
    uint64_t entries = 0;
    FILE* log = nullptr;
    TimeControlRecord clock{};
    bool saved = false;
};
