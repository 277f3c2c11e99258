#pragma once
// The save store of the browser build: the SQLite store on Emscripten's file system, whose folder
// is kept in the browser's IndexedDB. Every successful flush asks the page to copy the folder to
// IndexedDB; the store's own generations and checks stay those of the desktop.

#include <functional>
#include <memory>

#include "platform/storage/KeyValueStore.h"

class BrowserStore : public KeyValueStore {
public:
    /// `flushed` runs after each flush that wrote changes to the file.
    BrowserStore(std::shared_ptr<KeyValueStore> inner, std::function<void()> flushed);

    KeyValueStore& Inner() { return *_inner; }

protected:
    std::optional<std::string> ReadValue(const std::string& key) const override;
    void WriteValue(const std::string& key, const std::string& value) override;
    void EraseValue(const std::string& key) override;
    bool CommitPending() override;
    std::vector<std::string> ListKeys() const override;
    size_t CountPending() const override;
    bool KeyPending(const std::string& key) const override;

private:
    std::shared_ptr<KeyValueStore> _inner;
    std::function<void()> _flushed;
};
