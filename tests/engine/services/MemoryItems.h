#pragma once
// Text items held in memory for the item save store, shared so a test can reopen a store on the
// same items, refuse writes as a full browser storage does, and count them.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "TestNames.h"
#include "engine/services/ItemSaveStore.h"

struct MemoryItemsState {
    std::map<std::string, std::string> items;
    bool refuse = false;
    int writes = 0;
};

class MemoryItems : public engine::TextItemStorage {
  public:
    explicit MemoryItems(std::shared_ptr<MemoryItemsState> state) : _state(std::move(state)) {}

    std::optional<std::string> Read(const std::string& name) const override {
        auto it = _state->items.find(name);
        if (it == _state->items.end()) return std::nullopt;
        return it->second;
    }
    bool Write(const std::string& name, const std::string& text) override {
        if (_state->refuse) return false;
        ++_state->writes;
        _state->items[name] = text;
        return true;
    }

  private:
    std::shared_ptr<MemoryItemsState> _state;
};

inline std::unique_ptr<engine::ItemSaveStore> OpenItemStore(
    const std::shared_ptr<MemoryItemsState>& state) {
    return std::make_unique<engine::ItemSaveStore>(std::make_unique<MemoryItems>(state),
                                                   kTestSaveItems);
}
