// The gallery's page of lists, fields, bars and trees headless: every
// control is there, the list sits in its skinned bars, and the pixels the
// page promises show (the teal bar, the list's rules).
#include <gtest/gtest.h>

#include "gallery.h"
#include "listpage.h"
#include "skin_harness.h"
#include "uxframewnd.h"
#include "uxskinscrollwnd.h"

namespace {

TEST(GalleryLists, EveryControlOnThePage) {
  skintest::SkinResources resources(PEL_SKIN_GALLERY, "gallery.rc");
  CGalleryListsDlg dlg;
  ASSERT_TRUE(dlg.Create(kGalleryTemplate));
  dlg.ShowWindow(SW_SHOW);
  skintest::Pump();
  EXPECT_EQ(dlg.list.GetItemCount(), 20);
  auto* skin = UXStyle::CUXSkinScrollWnd::FromControl(dlg.list.m_hWnd);
  ASSERT_NE(skin, nullptr) << "the list wears skinned bars";
  EXPECT_TRUE(skin->VertBar().IsWindowVisible()) << std::hex << dlg.list.GetStyle() << " per page "
                                                 << std::dec << dlg.list.GetCountPerPage();
  EXPECT_EQ(dlg.list.HasBorder(), 0) << "its frame window draws the frame";
  EXPECT_NE(dlg.folders.GetRootItem(), nullptr);
  EXPECT_TRUE(dlg.folders.GetItemText(dlg.folders.GetRootItem()).str() == u"/");
  RECT bar;
  dlg.progress.GetClientRect(&bar);
  EXPECT_EQ(skintest::PixelAt(dlg.progress, POINT{bar.right / 10, bar.bottom / 2}), 0x00838Du) << "the teal fill";
  EXPECT_NE(dlg.network.m_hWnd, nullptr);
  dlg.DestroyWindow();
}

}  // namespace
