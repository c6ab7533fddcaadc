/*
 * Takes the place of the network in tests: it stores posts with the headers set so far and answers
 * them at once, from another thread, or not at all. post raises inFlight_ and finished lowers it,
 * while maxInFlight_ keeps the peak, which shows whether a client sent posts side by side. One
 * mutex guards the records, and changed_ wakes the waiting calls when a post arrives or is
 * answered.
 */
#pragma once

#include "Utils/Analytic/HttpClient.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Records posts and answers them in one of three ways.
class FakeHttpBackend : public HttpBackend {
public:
    // Now answers inside post on the caller's thread, Later on a thread started for that post, and
    // Never keeps the completion for takeHeld.
    enum class Answer { Now, Later, Never };

    struct Post {
        std::string url;
        std::string payload;
        std::map<std::string, std::string> headers;
    };

    explicit FakeHttpBackend(Answer answer = Answer::Now, bool result = true) : answer_(answer), result_(result) {}

    // The answering threads use the members, so they must end before those go, and destroying an
    // unjoined std::thread ends the program. The last owner must not let go on one of these
    // threads, because a thread cannot join itself.
    ~FakeHttpBackend() override
    {
        for (auto& thread : threads_)
            thread.join();
    }

    void setHeader(const std::string& name, const std::string& value) override
    {
        std::lock_guard lock(mutex_);
        headers_[name] = value;
    }

    void post(const std::string& url, const std::string& payload, Completion completion) override
    {
        {
            std::lock_guard lock(mutex_);
            posts_.push_back({url, payload, headers_});
            maxInFlight_ = std::max(maxInFlight_, ++inFlight_);
            if (answer_ == Answer::Never) {
                held_.push_back(std::move(completion));
                changed_.notify_all();
                return;
            }
        }
        changed_.notify_all();
        if (answer_ == Answer::Now) {
            // The count falls before the completion runs, because the completion may lead straight
            // to the next post, which would otherwise count as overlapping. No lock is held during
            // the completion either, so it may call back into this object.
            finished();
            completion(result_);
            return;
        }
        std::lock_guard lock(mutex_);
        threads_.emplace_back([this, completion = std::move(completion)] {
            // Answers from another thread, a little later: long enough for a
            // client that does not wait for answers to send another post,
            // and at once when one does.
            {
                std::unique_lock wait(mutex_);
                changed_.wait_for(wait, std::chrono::milliseconds(15), [this] { return inFlight_ > 1; });
            }
            finished();
            completion(result_);
        });
    }

    void closeAllSessions() override
    {
        std::lock_guard lock(mutex_);
        ++closeCalls_;
    }

    // Waits (bounded) until at least `count` posts have arrived.
    bool waitForPosts(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return posts_.size() >= count; });
    }

    // Waits until every post has been answered.
    bool waitIdle(std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        // The count is also zero between two posts sent one after the other, so callers wait for
        // the expected number with waitForPosts first.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return inFlight_ == 0; });
    }

    std::vector<Post> posts()
    {
        std::lock_guard lock(mutex_);
        return posts_;
    }

    // Hands the kept completions to the caller, who runs them without the lock. inFlight_ stays
    // raised, since only finished lowers it, so waitIdle cannot succeed after such a post.
    std::vector<Completion> takeHeld()
    {
        std::lock_guard lock(mutex_);
        return std::move(held_);
    }

    int maxInFlight()
    {
        std::lock_guard lock(mutex_);
        return maxInFlight_;
    }

    int closeCalls()
    {
        std::lock_guard lock(mutex_);
        return closeCalls_;
    }

private:
    void finished()
    {
        std::lock_guard lock(mutex_);
        --inFlight_;
        changed_.notify_all();
    }

    const Answer answer_;
    const bool result_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::string> headers_;
    std::vector<Post> posts_;
    std::vector<Completion> held_;
    std::vector<std::thread> threads_;
    int inFlight_ = 0;
    int maxInFlight_ = 0;
    int closeCalls_ = 0;
};
