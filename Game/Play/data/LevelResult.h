#pragma once

#include <vector>

// What a level came to: the score, every quest's required and done amounts
// with its share of the stars, and the stars (0 to 3).
class LevelResult {
public:
    struct Quest {
        unsigned required = 0;
        unsigned done = 0;  // never above required
        float share = 0.0f;
        int kind = 0;
    };

    explicit LevelResult(int score = 0) : mScore(score) {}

    // done is held at required; the stars are computed again.
    void AddQuest(int kind, unsigned required, unsigned done);
    // Three when every quest is done (or there is none), else the sum of the
    // shares (done x 3 / (quests x required)) truncated, summed exactly.
    void ComputeStars();
    bool IsWon() const { return mStars >= 1; }

    int GetScore() const { return mScore; }
    int GetStars() const { return mStars; }
    const std::vector<Quest>& GetQuests() const { return mQuests; }

private:
    int mScore;
    std::vector<Quest> mQuests;
    int mStars = 3;
};
