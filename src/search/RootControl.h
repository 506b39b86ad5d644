// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a searcher's root asks, at its few decision points, of the search it
// serves. The main searcher answers to the caller (MainSearch: the clock, the
// input, the reports, several best lines, a chosen strength); a helper only
// fills the shared table, and its root control asks nothing of it.

#include <cstdint>
#include <functional>

class Engine;
class RootLines;

class RootControl {
public:
    virtual ~RootControl() = default;
    // The root lines the searcher keeps, best first.
    virtual int linesWanted() const = 0;
    // Whether the searcher gathers its principal variations.
    virtual bool collectsPv() const = 0;
    // Sets the searcher's first time check as its root begins.
    virtual void rootStarted(Engine& searcher) = 0;
    // At a time check of the searcher's: false when the search must stop; else
    // sets its next check.
    virtual bool timeLeft(Engine& searcher) = 0;
    // The root is about to search move, the number-th of its order, at depth.
    virtual void searching(Engine& searcher, int depth, int32_t move, int number) = 0;
    // An iteration at depth has ended (stopped or not) with lines; moves[0..count)
    // are the root's moves, whose order the next iteration sorts. False when no
    // further iteration is wanted.
    virtual bool iterationDone(Engine& searcher, int depth, const RootLines& lines, int32_t* moves, int count) = 0;
};

// A helper's root: one line, no variations, no reports. The stop flag ends it,
// which it raises itself when the search's node bound or deadline has passed.
class HelperRoot final : public RootControl {
public:
    // allNodes: the horizon nodes of every searcher, read while they search.
    explicit HelperRoot(std::function<int64_t()> allNodes) : allNodes(std::move(allNodes)) {}
    int linesWanted() const override { return 1; }
    bool collectsPv() const override { return false; }
    void rootStarted(Engine& searcher) override;
    bool timeLeft(Engine& searcher) override;
    void searching(Engine&, int, int32_t, int) override {}
    bool iterationDone(Engine&, int, const RootLines&, int32_t*, int) override { return true; }

private:
    std::function<int64_t()> allNodes;
};
