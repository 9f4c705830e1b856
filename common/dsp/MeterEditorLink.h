#pragma once

// The call point from a meter's processor into its open editor.
//
// The editor registers itself with its processor on the message thread.
// Changes made on the message thread reach it at once; changes made on any
// other thread (host automation, the audio thread) never touch it: they only
// set a bit in a lock-free pending mask that the editor's timer drains on the
// message thread, reading the current values from the processor. A thread
// stores the new values before it sets their bit (release), and the editor
// takes the bits before it reads the values (acquire), so it reads values at
// least as new as the bits it took.
//
// Which thread is the message thread is told without a lock: registering
// notes the id of the thread it runs on, and a change compares its own
// thread's id with it (a read of the thread's own state, no system call).
// JUCE's MessageManager::existsAndIsCurrentThread() would lock a mutex that
// the message thread takes too, on the audio thread, for every automated
// parameter. While no editor is registered, every change only sets its bit,
// and the next editor to register drops them.

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>

namespace zyp
{
class MeterEditorLink
{
public:
    virtual ~MeterEditorLink() = default;

    // A host parameter (0 upward) or a meter setting (at its own index) has a
    // new normalised value.
    virtual void parameterChanged (int index, float value) = 0;

    // A saved state was restored.
    virtual void setSignatureAndSize (const juce::String& signature, int size) = 0;
};

class EditorNotifier
{
public:
    // Pending bit of setSignatureAndSize; parameter and setting indices use
    // the bit of their own number.
    static constexpr std::uint32_t signatureAndSizeBit = 1u << 31;

    // Message thread only. Registering drops what is pending: a new editor
    // reads every current value after attaching, and a change whose bit is
    // set after that is read again at the editor's next tick.
    void attach (MeterEditorLink* newLink) noexcept
    {
        jassert (juce::MessageManager::existsAndIsCurrentThread());
        link = newLink;
        linkThread.store (newLink != nullptr ? juce::Thread::getCurrentThreadId() : nullptr, std::memory_order_relaxed);
        pending.exchange (0, std::memory_order_acquire);
    }

    void detach (MeterEditorLink* oldLink) noexcept
    {
        jassert (juce::MessageManager::existsAndIsCurrentThread());
        if (link == oldLink)
        {
            link = nullptr;
            linkThread.store (nullptr, std::memory_order_relaxed);
        }
    }

    MeterEditorLink* getLink() const noexcept { return link; }

    void parameterChanged (int index, float value)
    {
        if (isLinkThread())
        {
            link->parameterChanged (index, value);
        }
        else if (index >= 0 && index < 31)
        {
            pending.fetch_or (1u << index, std::memory_order_release);
        }
    }

    void signatureAndSizeChanged (const juce::String& signature, int size)
    {
        if (isLinkThread())
        {
            link->setSignatureAndSize (signature, size);
        }
        else
        {
            pending.fetch_or (signatureAndSizeBit, std::memory_order_release);
        }
    }

    // The editor's timer: the bits set since the last call.
    std::uint32_t takePending() noexcept { return pending.exchange (0, std::memory_order_acquire); }

private:
    // True on the thread that registered the editor, while it is
    // registered. Only that thread stores its own id, so a thread that reads
    // it back is that thread, and may use link.
    bool isLinkThread() const noexcept
    {
        return linkThread.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId();
    }

    MeterEditorLink* link = nullptr; // the message thread only
    std::atomic<juce::Thread::ThreadID> linkThread { nullptr };
    std::atomic<std::uint32_t> pending { 0 };
};
} // namespace zyp
