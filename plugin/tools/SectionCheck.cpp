// The section checks: levels, steps, order, coincident contours and end points, as pure
// functions of the points and what the drawing says about the contours.
#include "plugin/tools/SectionCheck.h"

#include "plugin/numbers/NumberText.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Judges each contour point of a section by its elevation and collects what looks wrong.
// CheckSection builds a Checker, whose constructor prepares the level grids and the indices of the
// contour points, and run() makes the passes over them in a fixed order. The passes share two sets
// of marks: the level and coincidence checks set flagged_, findSpikes reads it and sets spike_,
// and checkSteps reads both. So a later pass stays silent about a point that an earlier one has
// already explained.
constexpr double kLevelTolerance = 1e-6;

bool sameLevel(double a, double b) {
    return std::fabs(a - b) < kLevelTolerance;
}

bool isContour(const CDataStruct& point) {
    return point.nType == kContour && point.bDelete != 1;
}

std::vector<double> distinct(std::vector<double> levels) {
    // std::unique merges neighbours only, so the sort has to come first. Of levels within the
    // tolerance the smallest stays: 20, 10.0000001, 10 becomes 10, 20.
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end(), sameLevel), levels.end());
    return levels;
}

bool hasLevel(const std::vector<double>& sorted, double level) {
    // The search starts one tolerance below the level, so that a stored value a rounding error
    // smaller is still found; sameLevel then rejects a candidate that lies too far above. The list
    // must be ascending.
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), level - kLevelTolerance);
    return at != sorted.end() && sameLevel(*at, level);
}

std::u16string number(double value) {
    return FormatElevation(value);
}

std::u16string listNumber(std::size_t index) {
    return FormatNumber(static_cast<double>(index + 1));
}

// The levels and interval a point's level is judged against: its layer's, or every layer's when
// its layer has a single level.
struct LevelGrid {
    std::vector<double> levels;
    // Empty when there are fewer than two distinct levels, since there is no gap to measure.
    std::optional<double> interval;
};

// Keeps references to the input and its points, so both must outlive the checker. An instance
// serves for one run(), which moves the findings out.
class Checker {
public:
    // Dereferences input.points at once; CheckSection has ruled out null before it gets here.
    explicit Checker(const SectionCheckInput& input)
        : points_(*input.points), input_(input), flagged_(points_.size(), false),
          spike_(points_.size(), false) {
        std::vector<double> all;
        for (const auto& [layer, levels] : input.levelsByLayer) {
            all.insert(all.end(), levels.begin(), levels.end());
            grids_[layer] = {distinct(levels), ContourInterval(levels)};
        }
        // The interval of the merged levels can be smaller than that of each layer: 100, 110 on
        // one layer and 105, 115 on another give 5, not 10.
        allLevels_ = {distinct(all), ContourInterval(all)};
        for (std::size_t i = 0; i < points_.size(); ++i) {
            if (isContour(points_[i])) {
                contours_.push_back(i);
            }
        }
    }

    std::vector<Finding> run() {
        for (std::size_t i : contours_) {
            checkLevel(i);
            checkCoincident(i);
        }
        checkEndpoints();
        findSpikes();
        checkSteps();
        // The passes append out of list order. A stable sort keeps the findings of one point in
        // the order of the passes, such as zero elevation before coincidence.
        std::stable_sort(findings_.begin(), findings_.end(),
                         [](const Finding& a, const Finding& b) { return a.index < b.index; });
        return std::move(findings_);
    }

private:
    void add(std::size_t index, FindingKind kind, std::u16string text) {
        findings_.push_back({index, kind, std::move(text)});
        // These kinds put the point's own elevation in doubt, so steps and spikes that touch it
        // are left out. Spikes are marked in spike_ instead; steps and end points mark nothing.
        if (kind == FindingKind::kZeroElevation || kind == FindingKind::kOddLevel ||
            kind == FindingKind::kCoincident) {
            flagged_[index] = true;
        }
    }

    // The reference points into the checker's own members. A layer that levelsByLayer doesn't list
    // falls back to all levels, just like one without an interval.
    const LevelGrid& gridOf(const std::u16string& layer) const {
        const auto found = grids_.find(layer);
        if (found == grids_.end() || !found->second.interval) {
            return allLevels_;
        }
        return found->second;
    }

    void checkLevel(std::size_t i) {
        const CDataStruct& point = points_[i];
        if (point.dHigh == 0.0) {
            add(i, FindingKind::kZeroElevation, u"高程为0：等高线未赋高程？");
            // Elevation 0 is reported once and not judged again as an odd level.
            return;
        }
        const LevelGrid& grid = gridOf(point.strLayer);
        if (!grid.interval) {
            return;
        }
        const double step = *grid.interval;
        // One neighbour on either side is enough, so the lowest and highest level of a layer pass.
        // Levels 100, 105, 110 and 151 give an interval of 5: 110 passes because of 105, while 151
        // finds neither 146 nor 156 and is reported.
        if (!hasLevel(grid.levels, point.dHigh - step) &&
            !hasLevel(grid.levels, point.dHigh + step)) {
            add(i, FindingKind::kOddLevel,
                std::u16string(u"高程") + number(point.dHigh) + u"与图层" + point.strLayer +
                    u"的其他等高线不相邻（等高距" + number(step) + u"）：高程输错？");
        }
    }

    void checkCoincident(std::size_t i) {
        // contoursAt may be shorter than the points; a point beyond its end counts as not probed.
        if (i >= input_.contoursAt.size()) {
            return;
        }
        std::vector<double> levels;
        for (const ContourAtPoint& contour : input_.contoursAt[i]) {
            levels.push_back(contour.level);
        }
        levels = distinct(std::move(levels));
        if (levels.size() < 2) {
            return;
        }
        std::u16string listed;
        for (double level : levels) {
            if (!listed.empty()) {
                listed += u"、";
            }
            listed += number(level);
        }
        add(i, FindingKind::kCoincident,
            u"不同高程的等高线在同一位置重合（高程" + listed + u"），剖面只取其一");
    }

    void checkEndpoints() {
        const std::size_t n = points_.size();
        // With a single point, n - 2 would wrap around and index 1 would not exist.
        if (n < 2) {
            return;
        }
        const auto check = [&](std::size_t end, std::size_t beside, std::u16string_view which) {
            if (points_[end].nType == kEndpoint && points_[beside].nType == kTurning &&
                points_[end].dHigh == 0.0) {
                add(end, FindingKind::kEndpointFromTurn,
                    std::u16string(which) + u"从相邻拐点取得高程0，剖面线将落到0");
            }
        };
        check(0, 1, u"起点");
        check(n - 1, n - 2, u"终点");
    }

    void findSpikes() {
        // Written as k + 1 < size because size() - 1 would wrap around for an empty list.
        for (std::size_t k = 1; k + 1 < contours_.size(); ++k) {
            const double a = points_[contours_[k - 1]].dHigh;
            const double b = points_[contours_[k]].dHigh;
            const double c = points_[contours_[k + 1]].dHigh;
            const bool peak = b > a && b > c;
            const bool pit = b < a && b < c;
            // 100, 120, 105 is a spike; 100, 105, 100 is a ridge, whose neighbours are level, and
            // passes.
            if ((!peak && !pit) || sameLevel(a, c)) {
                continue;
            }
            // Marked before the flagged_ test, so that checkSteps skips the point even when the
            // spike itself goes unreported.
            spike_[contours_[k]] = true;
            if (flagged_[contours_[k - 1]] || flagged_[contours_[k]] ||
                flagged_[contours_[k + 1]]) {
                continue;
            }
            add(contours_[k], FindingKind::kSpike,
                std::u16string(u"高程") + number(b) + (peak ? u"高于" : u"低于") + u"前后两点（" +
                    number(a) + u"、" + number(c) + u"）：孤立尖点？");
        }
    }

    // Whether the levels of contours through turning vertices between the two points close the
    // gap between their elevations to steps of at most the interval.
    bool gapFilledAtVertices(std::size_t from, std::size_t to, double interval) const {
        const double low = std::min(points_[from].dHigh, points_[to].dHigh);
        const double high = std::max(points_[from].dHigh, points_[to].dHigh);
        // Both end levels are in the list, so the gaps next to them are measured too. From 100 to
        // 115 at interval 5, vertices on 105 and 110 leave gaps of 5 and fill the step; 105 alone
        // leaves a gap of 10 and doesn't.
        std::vector<double> levels{low, high};
        for (std::size_t t = from + 1; t < to && t < input_.contoursAt.size(); ++t) {
            if (points_[t].nType != kTurning) {
                continue;
            }
            for (const ContourAtPoint& contour : input_.contoursAt[t]) {
                if (contour.level > low && contour.level < high) {
                    levels.push_back(contour.level);
                }
            }
        }
        std::sort(levels.begin(), levels.end());
        for (std::size_t k = 1; k < levels.size(); ++k) {
            if (levels[k] - levels[k - 1] > interval + kLevelTolerance) {
                return false;
            }
        }
        return true;
    }

    void checkSteps() {
        if (!allLevels_.interval) {
            return;
        }
        const double interval = *allLevels_.interval;
        for (std::size_t k = 1; k < contours_.size(); ++k) {
            const std::size_t from = contours_[k - 1];
            const std::size_t to = contours_[k];
            const double step = std::fabs(points_[to].dHigh - points_[from].dHigh);
            // The tolerance lets a step of exactly one interval pass despite rounding. The vertex
            // search comes last, so it runs only for a step that nothing else excuses.
            if (step <= interval + kLevelTolerance || flagged_[from] || flagged_[to] ||
                spike_[from] || spike_[to] || gapFilledAtVertices(from, to, interval)) {
                continue;
            }
            add(to, FindingKind::kStep,
                std::u16string(u"与No.") + listNumber(from) + u"高差" + number(step) +
                    u"，超过等高距" + number(interval) + u"：缺等高线或等高线重复穿越？");
        }
    }

    // Declared before flagged_ and spike_, whose initialisers take their size from it.
    const std::vector<CDataStruct>& points_;
    const SectionCheckInput& input_;
    std::map<std::u16string, LevelGrid> grids_;
    LevelGrid allLevels_;
    // Ascending indices into points_. Neighbours here are neighbouring contour points, even when
    // turning or deleted records lie between them.
    std::vector<std::size_t> contours_;
    std::vector<bool> flagged_;
    std::vector<bool> spike_;
    std::vector<Finding> findings_;
};

} // namespace

std::optional<double> ContourInterval(std::vector<double> levels) {
    const std::vector<double> sorted = distinct(std::move(levels));
    std::map<long long, int> counts;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        // Gaps are counted in whole tolerances, so that 5 and 5.0000000001 share the key 5000000
        // instead of counting as two gaps.
        ++counts[std::llround((sorted[i] - sorted[i - 1]) / kLevelTolerance)];
    }
    std::optional<double> interval;
    int best = 0;
    for (const auto& [gap, count] : counts) {
        // The map runs from the smallest gap up, so the strict comparison settles a tie for the
        // smaller: 0, 5, 10, 20, 30 has two gaps of 5 and two of 10, and gives 5.
        if (count > best) {
            best = count;
            interval = static_cast<double>(gap) * kLevelTolerance;
        }
    }
    return interval;
}

std::vector<Finding> CheckSection(const SectionCheckInput& input) {
    if (input.points == nullptr) {
        return {};
    }
    return Checker(input).run();
}
