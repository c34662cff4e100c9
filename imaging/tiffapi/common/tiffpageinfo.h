/*
 * Records shared by the rendering module and the four TIFF libraries
 * (peltiffedit, peltifffile, pelmultitiff, pelmono).  They cross module
 * boundaries, so every offset below is part of the interface.  Usable from C.
 */
#ifndef PEL_TIFFAPI_TIFFPAGEINFO_H
#define PEL_TIFFAPI_TIFFPAGEINFO_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Defines the plain C records by which a caller and the TIFF libraries pass a page along, and
   checks their layout at compile time. One TIFFPAGEINFO lives through a job: the caller fills in
   the band fields before each call, and file names, counters and lists in it carry state to the
   next call. TIFFWORKPATHS travels beside it with the work folder and the names of intermediate
   files, and TIFFBANDNODE chains the band files of a page until they are combined. The assertions
   at the end stop the build when a field moves. */
#define TIFFAPI_PATH_MAX 260

/* One band file of a page; the list starts with a head node whose path is empty. */
typedef struct TIFFBANDNODE {
    /* Holds at most 259 characters and the terminating zero. It has the size of the path slots in
       the other two records, so a name copied from one of them fits whole. */
    char path[TIFFAPI_PATH_MAX];
    /* Brings the 260 path bytes to 264, a multiple of 8, so that the pointer after it is aligned
       without hidden padding. */
    uint8_t reserved[4];
    /* Null ends the list. The job demo allocates the nodes itself, appends by walking to the last
       one, and frees the whole list, head included, once the bands are combined. */
    struct TIFFBANDNODE *next;
} TIFFBANDNODE;

/* [0] work folder, [1]/[2] N-up results of plane 0/1 (peltifffile: [1] the
 * N-up page, [2] the band result), [3]/[4] band files of plane 0/1
 * (peltifffile: [4] the white band). */
typedef struct TIFFWORKPATHS {
    char path[5][TIFFAPI_PATH_MAX];
} TIFFWORKPATHS;

/* The job demo zeroes the whole record at job start, which makes the paths empty, the pointers
   null and the flags off. Fields are then changed one by one, so whatever a page leaves set is
   still there for the next page. */
typedef struct TIFFPAGEINFO {
    int16_t callType;            /*    0: 0 band, 1 page, 2 job finished */
    uint16_t dpi;                /*    2 */
    uint16_t outputDpi;          /*    4: 0 no conversion */
    uint16_t sourceDpi;          /*    6 */
    int16_t pageNumber;          /*    8 */
    uint16_t nupMode;            /*   10: 0 none, 1 two, 2/3 four, 4 eight pages (one plane) */
    uint16_t clipMode;           /*   12 */
    int16_t fitToA3;             /*   14 */
    uint16_t scaleMethod;        /*   16 */
    uint8_t reserved18[2];       /*   18 */
    uint32_t pageWidth;          /*   20 */
    uint32_t pageHeight;         /*   24 */
    uint32_t outputWidth;        /*   28 */
    uint32_t outputHeight;       /*   32 */
    int16_t landscape;           /*   36 */
    uint8_t reserved38[2];       /*   38 */
    uint32_t fitWidth;           /*   40 */
    uint32_t fitHeight;          /*   44 */
    /* Rounded up so that a short last band counts: 1536 lines in bands of 256 give (1536 + 255) /
       256 = 6. */
    uint32_t bandCount;          /*   48 */
    /* 1000 means unscaled; the horizontal counterpart is xScale, much further down. */
    uint16_t yScale;             /*   52: per mille */
    uint8_t reserved54[2];       /*   54 */
    double fitRatio;             /*   56 */
    int16_t fitResult;           /*   64 */
    uint8_t reserved66[2];       /*   66 */
    /* Lines of empty bands skipped since the last band written. Two empty bands of 256 lines make
       512. The caller turns them into a white band joined to the next written band, or placed at
       the page's foot, and then resets the count; otherwise the same lines would be added again. */
    uint32_t pendingWhiteLines;  /*   68 */
    uint32_t bandHasInk;         /*   72 */
    int32_t bandTop;             /*   76 */
    uint32_t bandBottom;         /*   80 */
    uint32_t bandLeft;           /*   84 */
    int32_t bandRight;           /*   88 */
    uint32_t bandWidth;          /*   92 */
    uint32_t bandHeight;         /*   96 */
    /* Being 1 does not by itself identify the first band written, since that band may have been
       empty and skipped. The demo therefore also tests whether pageFile0 is still empty. */
    uint32_t bandIndex;          /*  100: 1 at the first band of a page */
    /* Borrowed one-bit lines, owned by the caller. In the demo the highest bit of a byte is the
       leftmost pixel and a set bit is ink. It clears the pointers after use because each band's
       buffer is released before the next. */
    uint8_t *planeBits[2];       /*  104, 112 */
    uint32_t bandBufferSize;     /*  120 */
    /* Whole bytes for one line of a plane: 1024 pixels give (1024 + 7) / 8 = 128. */
    uint32_t bytesPerLine;       /*  124 */
    uint32_t drawState[8];       /*  128 */
    uint32_t halftoneGrays;      /*  160 */
    uint32_t colorPlaneHalftone; /*  164 */
    uint32_t whiteAsInk;         /*  168 */
    uint32_t monoDensity;        /*  172 */
    uint64_t work176;            /*  176 */
    uint16_t nupPageCount;       /*  184 */
    /* Four slots of 260 bytes take 1040 bytes, so nupFiles1 follows directly at 186 + 1040 = 1226. */
    char nupFiles0[4][TIFFAPI_PATH_MAX]; /*  186 */
    char nupFiles1[4][TIFFAPI_PATH_MAX]; /* 1226 */
    /* An empty string means that no band of this page has been written yet. The demo moves the
       name to pageTiff at page end and empties this slot, without which the next page's first band
       would be taken for a later one. */
    char pageFile0[TIFFAPI_PATH_MAX];    /* 2266 */
    char pageFile1[TIFFAPI_PATH_MAX];    /* 2526 */
    char pageTiff[TIFFAPI_PATH_MAX];     /* 2786 */
    /* Raised once pageTiff names a finished page, just before the append call, and lowered after
       it, when the page file is deleted and its name emptied. */
    int16_t pageReady;           /* 3046 */
    int16_t pjlHeaderDevice;     /* 3048 */
    char multiPageFile[TIFFAPI_PATH_MAX]; /* 3050 */
    int16_t savedLandscape;      /* 3310 */
    uint32_t savedOutputWidth;   /* 3312 */
    uint32_t savedOutputHeight;  /* 3316 */
    int16_t multiPageOpen;       /* 3320 */
    uint8_t reserved3322[6];     /* 3322 */
    void *multiPageModule;       /* 3328 */
    uint32_t swapMargins;        /* 3336 */
    int32_t layoutMode;          /* 3340 */
    uint32_t marginsOn;          /* 3344 */
    uint32_t topMargin;          /* 3348 */
    uint32_t bottomMargin;       /* 3352 */
    uint32_t offsetOn;           /* 3356 */
    uint32_t offsetMode;         /* 3360 */
    uint32_t offsetEdge;         /* 3364 */
    uint32_t offsetX;            /* 3368 */
    uint32_t offsetY;            /* 3372 */
    uint32_t judgedColor;        /* 3376 */
    uint32_t patternColor;       /* 3380 */
    int16_t planeMode;           /* 3384 */
    uint8_t reserved3386[2];     /* 3386 */
    uint32_t judgeEnabled;       /* 3388 */
    uint32_t judgeByRed;         /* 3392 */
    uint32_t saturationThreshold;/* 3396 */
    uint32_t redThreshold;       /* 3400 */
    uint32_t listMode;           /* 3404 */
    uint32_t listCount;          /* 3408 */
    /* Nine entries fill 36 bytes up to clearPlane1 at 3448, so a listCount above 9 would run into
       that field. */
    int32_t colorList[9];        /* 3412 */
    uint32_t clearPlane1;        /* 3448 */
    uint32_t item441;            /* 3452 */
    uint32_t item277;            /* 3456 */
    uint32_t item389;            /* 3460 */
    uint32_t item281;            /* 3464 */
    uint32_t labelMarginOn;      /* 3468 */
    uint32_t labelMarginSide;    /* 3472 */
    uint32_t sheetSizeCode;      /* 3476 */
    uint32_t sheetOrientation;   /* 3480 */
    uint32_t bandHeightFromIni;  /* 3484 */
    uint32_t work3488;           /* 3488 */
    uint16_t xScale;             /* 3492: per mille */
    uint8_t reserved3494[2];     /* 3494 */
    uint32_t scaleSelector;      /* 3496: item 332; 2 selects the scale pairing */
    uint32_t whitePatternAnd;    /* 3500 */
    /* Two bytes of unnamed padding follow, because work3508 needs a multiple of 4. */
    int16_t sourceFlags;         /* 3504 */
    uint32_t work3508;           /* 3508 */
    uint32_t densityMode;        /* 3512 */
    uint32_t densityLevel;       /* 3516 */
    uint32_t screenKind;         /* 3520 */
    /* Four bytes of unnamed padding precede this pointer: screenKind ends at 3524 and the pointer
       needs a multiple of 8. */
    uint8_t *densityTable;       /* 3528 */
    /* Set when a page gets its second band file. The caller then creates the head nodes and enters
       the first band's file ahead of the new one. A page with a single band file never starts a
       list and needs no combining. The flag must go back to 0 when the lists are freed. */
    uint32_t bandListsStarted;   /* 3536 */
    uint8_t reserved3540[4];     /* 3540 */
    TIFFBANDNODE *bandList0;     /* 3544 */
    /* Shares bandListsStarted with bandList0. On the two-plane path both lists are started
       together and grow by one node per band, so equal positions belong to the same band. */
    TIFFBANDNODE *bandList1;     /* 3552 */
} TIFFPAGEINFO;

#ifdef __cplusplus
#define TIFFAPI_STATIC_ASSERT(c, m) static_assert(c, m)
#else
/* C spells the keyword _Static_assert from C11 on; the message is passed in both languages because
   older standards require it. */
#define TIFFAPI_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

/* The # operators build the message from the arguments, for example "TIFFPAGEINFO.dpi must sit at
   2". The semicolon comes from the place of use. */
#define TIFFAPI_AT(T, f, off) \
    TIFFAPI_STATIC_ASSERT(offsetof(T, f) == (off), #T "." #f " must sit at " #off)

/* With 4-byte pointers, next and the fields after planeBits would shift, so such a build stops
   here with a clear reason. */
TIFFAPI_STATIC_ASSERT(sizeof(void *) == 8, "the record layout is that of 64-bit modules");
TIFFAPI_STATIC_ASSERT(sizeof(TIFFBANDNODE) == 272, "TIFFBANDNODE is 272 bytes");
TIFFAPI_AT(TIFFBANDNODE, next, 264);
TIFFAPI_STATIC_ASSERT(sizeof(TIFFWORKPATHS) == 1300, "TIFFWORKPATHS is 1300 bytes");
/* Catches a field added after bandList1, which no offset check would notice: 3552 + 8 = 3560. */
TIFFAPI_STATIC_ASSERT(sizeof(TIFFPAGEINFO) == 3560, "TIFFPAGEINFO ends after bandList1");

TIFFAPI_AT(TIFFPAGEINFO, callType, 0);
TIFFAPI_AT(TIFFPAGEINFO, dpi, 2);
TIFFAPI_AT(TIFFPAGEINFO, outputDpi, 4);
TIFFAPI_AT(TIFFPAGEINFO, sourceDpi, 6);
TIFFAPI_AT(TIFFPAGEINFO, pageNumber, 8);
TIFFAPI_AT(TIFFPAGEINFO, nupMode, 10);
TIFFAPI_AT(TIFFPAGEINFO, clipMode, 12);
TIFFAPI_AT(TIFFPAGEINFO, fitToA3, 14);
TIFFAPI_AT(TIFFPAGEINFO, scaleMethod, 16);
TIFFAPI_AT(TIFFPAGEINFO, pageWidth, 20);
TIFFAPI_AT(TIFFPAGEINFO, pageHeight, 24);
TIFFAPI_AT(TIFFPAGEINFO, outputWidth, 28);
TIFFAPI_AT(TIFFPAGEINFO, outputHeight, 32);
TIFFAPI_AT(TIFFPAGEINFO, landscape, 36);
TIFFAPI_AT(TIFFPAGEINFO, fitWidth, 40);
TIFFAPI_AT(TIFFPAGEINFO, fitHeight, 44);
TIFFAPI_AT(TIFFPAGEINFO, bandCount, 48);
TIFFAPI_AT(TIFFPAGEINFO, yScale, 52);
TIFFAPI_AT(TIFFPAGEINFO, fitRatio, 56);
TIFFAPI_AT(TIFFPAGEINFO, fitResult, 64);
TIFFAPI_AT(TIFFPAGEINFO, pendingWhiteLines, 68);
TIFFAPI_AT(TIFFPAGEINFO, bandHasInk, 72);
TIFFAPI_AT(TIFFPAGEINFO, bandTop, 76);
TIFFAPI_AT(TIFFPAGEINFO, bandBottom, 80);
TIFFAPI_AT(TIFFPAGEINFO, bandLeft, 84);
TIFFAPI_AT(TIFFPAGEINFO, bandRight, 88);
TIFFAPI_AT(TIFFPAGEINFO, bandWidth, 92);
TIFFAPI_AT(TIFFPAGEINFO, bandHeight, 96);
TIFFAPI_AT(TIFFPAGEINFO, bandIndex, 100);
TIFFAPI_AT(TIFFPAGEINFO, planeBits, 104);
/* Offsetof accepts a constant array index, so this also proves that each plane pointer takes 8
   bytes. */
TIFFAPI_AT(TIFFPAGEINFO, planeBits[1], 112);
TIFFAPI_AT(TIFFPAGEINFO, bandBufferSize, 120);
TIFFAPI_AT(TIFFPAGEINFO, bytesPerLine, 124);
TIFFAPI_AT(TIFFPAGEINFO, drawState, 128);
TIFFAPI_AT(TIFFPAGEINFO, drawState[3], 140);
TIFFAPI_AT(TIFFPAGEINFO, halftoneGrays, 160);
TIFFAPI_AT(TIFFPAGEINFO, colorPlaneHalftone, 164);
TIFFAPI_AT(TIFFPAGEINFO, whiteAsInk, 168);
TIFFAPI_AT(TIFFPAGEINFO, monoDensity, 172);
TIFFAPI_AT(TIFFPAGEINFO, work176, 176);
TIFFAPI_AT(TIFFPAGEINFO, nupPageCount, 184);
TIFFAPI_AT(TIFFPAGEINFO, nupFiles0, 186);
/* Fails if TIFFAPI_PATH_MAX or the number of slots changes, since every later offset depends on
   them. */
TIFFAPI_AT(TIFFPAGEINFO, nupFiles1, 1226);
TIFFAPI_AT(TIFFPAGEINFO, pageFile0, 2266);
TIFFAPI_AT(TIFFPAGEINFO, pageFile1, 2526);
TIFFAPI_AT(TIFFPAGEINFO, pageTiff, 2786);
TIFFAPI_AT(TIFFPAGEINFO, pageReady, 3046);
TIFFAPI_AT(TIFFPAGEINFO, pjlHeaderDevice, 3048);
TIFFAPI_AT(TIFFPAGEINFO, multiPageFile, 3050);
TIFFAPI_AT(TIFFPAGEINFO, savedLandscape, 3310);
TIFFAPI_AT(TIFFPAGEINFO, savedOutputWidth, 3312);
TIFFAPI_AT(TIFFPAGEINFO, savedOutputHeight, 3316);
TIFFAPI_AT(TIFFPAGEINFO, multiPageOpen, 3320);
TIFFAPI_AT(TIFFPAGEINFO, multiPageModule, 3328);
TIFFAPI_AT(TIFFPAGEINFO, swapMargins, 3336);
TIFFAPI_AT(TIFFPAGEINFO, layoutMode, 3340);
TIFFAPI_AT(TIFFPAGEINFO, marginsOn, 3344);
TIFFAPI_AT(TIFFPAGEINFO, topMargin, 3348);
TIFFAPI_AT(TIFFPAGEINFO, bottomMargin, 3352);
TIFFAPI_AT(TIFFPAGEINFO, offsetOn, 3356);
TIFFAPI_AT(TIFFPAGEINFO, offsetMode, 3360);
TIFFAPI_AT(TIFFPAGEINFO, offsetEdge, 3364);
TIFFAPI_AT(TIFFPAGEINFO, offsetX, 3368);
TIFFAPI_AT(TIFFPAGEINFO, offsetY, 3372);
TIFFAPI_AT(TIFFPAGEINFO, judgedColor, 3376);
TIFFAPI_AT(TIFFPAGEINFO, patternColor, 3380);
TIFFAPI_AT(TIFFPAGEINFO, planeMode, 3384);
TIFFAPI_AT(TIFFPAGEINFO, judgeEnabled, 3388);
TIFFAPI_AT(TIFFPAGEINFO, judgeByRed, 3392);
TIFFAPI_AT(TIFFPAGEINFO, saturationThreshold, 3396);
TIFFAPI_AT(TIFFPAGEINFO, redThreshold, 3400);
TIFFAPI_AT(TIFFPAGEINFO, listMode, 3404);
TIFFAPI_AT(TIFFPAGEINFO, listCount, 3408);
TIFFAPI_AT(TIFFPAGEINFO, colorList, 3412);
TIFFAPI_AT(TIFFPAGEINFO, clearPlane1, 3448);
TIFFAPI_AT(TIFFPAGEINFO, item441, 3452);
TIFFAPI_AT(TIFFPAGEINFO, item277, 3456);
TIFFAPI_AT(TIFFPAGEINFO, item389, 3460);
TIFFAPI_AT(TIFFPAGEINFO, item281, 3464);
TIFFAPI_AT(TIFFPAGEINFO, labelMarginOn, 3468);
TIFFAPI_AT(TIFFPAGEINFO, labelMarginSide, 3472);
TIFFAPI_AT(TIFFPAGEINFO, sheetSizeCode, 3476);
TIFFAPI_AT(TIFFPAGEINFO, sheetOrientation, 3480);
TIFFAPI_AT(TIFFPAGEINFO, bandHeightFromIni, 3484);
TIFFAPI_AT(TIFFPAGEINFO, work3488, 3488);
TIFFAPI_AT(TIFFPAGEINFO, xScale, 3492);
TIFFAPI_AT(TIFFPAGEINFO, scaleSelector, 3496);
TIFFAPI_AT(TIFFPAGEINFO, whitePatternAnd, 3500);
TIFFAPI_AT(TIFFPAGEINFO, sourceFlags, 3504);
TIFFAPI_AT(TIFFPAGEINFO, work3508, 3508);
TIFFAPI_AT(TIFFPAGEINFO, densityMode, 3512);
TIFFAPI_AT(TIFFPAGEINFO, densityLevel, 3516);
TIFFAPI_AT(TIFFPAGEINFO, screenKind, 3520);
TIFFAPI_AT(TIFFPAGEINFO, densityTable, 3528);
TIFFAPI_AT(TIFFPAGEINFO, bandListsStarted, 3536);
TIFFAPI_AT(TIFFPAGEINFO, bandList0, 3544);
TIFFAPI_AT(TIFFPAGEINFO, bandList1, 3552);

#undef TIFFAPI_AT

#ifdef __cplusplus
}
#endif

#endif
