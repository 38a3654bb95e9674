// UIEvent: the handlers a control calls when it is clicked or its value
// changes, added and removed by code.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace trio {

// Handlers run in the order they were added. A handler may add or remove
// handlers while the event runs; the change counts from the next Invoke.
// Handlers are code, not designer fields: a template copy starts without
// them, so components add theirs when they wake (capture Refs, not pointers).
template <class... Args>
class UIEvent {
  public:
    using Handler = std::function<void(Args...)>;

    // Adds a handler; the token removes it again.
    int AddListener(Handler handler) {
        handlers_.push_back({next_, std::move(handler)});
        return next_++;
    }
    // Removes one handler; nothing for an unknown token.
    void RemoveListener(int token) {
        std::erase_if(handlers_, [token](const Entry& e) { return e.token == token; });
    }
    void RemoveAllListeners() { handlers_.clear(); }
    int listenerCount() const { return static_cast<int>(handlers_.size()); }

    void Invoke(Args... args) const {
        std::vector<Entry> snapshot = handlers_;
        for (const Entry& e : snapshot) e.handler(args...);
    }

  private:
    struct Entry {
        int token;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    int next_ = 1;
};

}  // namespace trio
