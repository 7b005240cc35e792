/*
 * Answers every WindowServices query, and passes on the cursor call, by asking another services
 * object given at construction. A test subclass overrides only the method it watches and inherits
 * the rest. The inner object is held by reference, so it must outlive this one.
 */
#pragma once

#include "services/WindowServices.h"

// Services that hand every request on to others: a test overrides the one
// it watches or changes.
class ForwardingServices : public WindowServices {
public:
    explicit ForwardingServices(WindowServices& inner) : mInner(inner) {}

    std::shared_ptr<VDatabase> Database() const override { return mInner.Database(); }
    std::shared_ptr<Blowfish> Cipher() const override { return mInner.Cipher(); }
    FolderItem ResourceFolder() const override { return mInner.ResourceFolder(); }
    FolderItem MediaFolder() const override { return mInner.MediaFolder(); }
    JudgedFolders DirectoryFolders() const override { return mInner.DirectoryFolders(); }
    QString DefaultSort() const override { return mInner.DefaultSort(); }
    QString Footnotes() const override { return mInner.Footnotes(); }
    QString ShortVersion() const override { return mInner.ShortVersion(); }
    void SetMouseCursor(std::optional<Qt::CursorShape> pointer) override { mInner.SetMouseCursor(pointer); }

protected:
    // Protected so that an override can still ask the inner services and change or record their
    // answer.
    WindowServices& mInner;
};
