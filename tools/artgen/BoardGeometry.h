#pragma once
// Where everything sits on the board picture "Board/Board", so physics can be laid over it exactly.
//
// The board follows the International Carrom Federation's proportions: a 74 cm square playing surface,
// 4.45 cm pockets, baselines 47 cm long whose two lines are 3.18 cm apart and whose inner line lies
// 10.15 cm from the frame, a 17 cm outer centre circle and a 3.18 cm inner one, men 3.18 cm across and a
// 4.13 cm striker.
//
// Three ways to read each value: centimetres on a real board (...Cm), pixels in the 1024 x 1024 picture
// measured from the picture's centre (...Pixels), and a fraction of the playing surface's half-size
// (...Fraction). To place something in world units, multiply the fraction by the surface half-size in
// world units; the picture's centre is the board's centre. Every picture position is symmetric about the
// centre and about both diagonals.

namespace carrom {

struct BoardGeometry {
    // Real board, centimetres.
    static constexpr double SurfaceCm = 74.0;
    static constexpr double FrameCm = 80.0 / (432.0 / 37.0);  // 6.85, within the federation's 6.35..7.6
    static constexpr double PocketDiameterCm = 4.45;
    static constexpr double BaselineLengthCm = 47.0;  // end to end, including both end circles
    static constexpr double BaselineGapCm = 3.18;     // between the two lines, also the end circles' diameter
    static constexpr double BaselineInnerLineFromFrameCm = 10.15;  // the line nearer the centre
    static constexpr double BaseCircleRedDiameterCm = 2.54;
    static constexpr double CentreCircleDiameterCm = 17.0;
    static constexpr double CentreSpotDiameterCm = 3.18;  // the small red circle the queen starts on
    static constexpr double ArrowLengthCm = 26.7;
    static constexpr double ArrowStartFromPocketEdgeCm = 5.0;
    static constexpr double ArrowArcDiameterCm = 6.35;
    static constexpr double ManDiameterCm = 3.18;
    static constexpr double StrikerDiameterCm = 4.13;

    // Picture.
    static constexpr int PicturePixels = 1024;
    static constexpr double SurfaceHalfPixels = 432.0;  // centre to the frame's inner edge (the rim)
    static constexpr double FramePixels = 80.0;         // frame width; 432 + 80 = 512, the picture's edge
    static constexpr double PixelsPerCm = 2 * SurfaceHalfPixels / SurfaceCm;

    static constexpr double PocketRadiusPixels = PocketDiameterCm / 2 * PixelsPerCm;
    // Pockets touch both frame edges of their corner: centres at (±c, ±c) from the board's centre.
    static constexpr double PocketCentrePixels = SurfaceHalfPixels - PocketRadiusPixels;
    // Centre line of a baseline pair (where the striker's centre rests), from the board's centre.
    static constexpr double BaselineCentrePixels =
        SurfaceHalfPixels - (BaselineInnerLineFromFrameCm - BaselineGapCm / 2) * PixelsPerCm;
    static constexpr double BaselineGapPixels = BaselineGapCm * PixelsPerCm;
    static constexpr double BaselineHalfLengthPixels = BaselineLengthCm / 2 * PixelsPerCm;
    // Centres of the end circles, along the baseline from its middle; the striker's centre can travel
    // between them.
    static constexpr double BaseCircleCentrePixels = BaselineHalfLengthPixels - BaselineGapPixels / 2;
    static constexpr double BaseCircleRadiusPixels = BaselineGapPixels / 2;
    static constexpr double CentreCircleRadiusPixels = CentreCircleDiameterCm / 2 * PixelsPerCm;
    static constexpr double CentreSpotRadiusPixels = CentreSpotDiameterCm / 2 * PixelsPerCm;
    static constexpr double ManRadiusPixels = ManDiameterCm / 2 * PixelsPerCm;
    static constexpr double StrikerRadiusPixels = StrikerDiameterCm / 2 * PixelsPerCm;
    // Arrows run along the diagonals; distances measured from the board's centre along the diagonal.
    static constexpr double ArrowStartPixels = PocketCentrePixels * 1.4142135623730951 - PocketRadiusPixels -
                                               ArrowStartFromPocketEdgeCm * PixelsPerCm;
    static constexpr double ArrowEndPixels = ArrowStartPixels - ArrowLengthCm * PixelsPerCm;
    static constexpr double ArrowArcRadiusPixels = ArrowArcDiameterCm / 2 * PixelsPerCm;

    // The same as fractions of SurfaceHalfPixels.
    static constexpr double FrameFraction = FramePixels / SurfaceHalfPixels;
    static constexpr double PocketRadiusFraction = PocketRadiusPixels / SurfaceHalfPixels;
    static constexpr double PocketCentreFraction = PocketCentrePixels / SurfaceHalfPixels;
    static constexpr double BaselineCentreFraction = BaselineCentrePixels / SurfaceHalfPixels;
    static constexpr double BaselineGapFraction = BaselineGapPixels / SurfaceHalfPixels;
    static constexpr double BaselineHalfLengthFraction = BaselineHalfLengthPixels / SurfaceHalfPixels;
    static constexpr double BaseCircleCentreFraction = BaseCircleCentrePixels / SurfaceHalfPixels;
    static constexpr double CentreCircleRadiusFraction = CentreCircleRadiusPixels / SurfaceHalfPixels;
    static constexpr double CentreSpotRadiusFraction = CentreSpotRadiusPixels / SurfaceHalfPixels;
    static constexpr double ManRadiusFraction = ManRadiusPixels / SurfaceHalfPixels;
    static constexpr double StrikerRadiusFraction = StrikerRadiusPixels / SurfaceHalfPixels;

    // Piece pictures ("Men/...", "Striker/Striker/...") are discs that fill their square picture edge to
    // edge: draw them with the picture's width equal to the piece's diameter. A striker's ring picture
    // ("Striker/StrikerPower/...") has its ring's inner edge at PowerRingInnerFraction of its half-size and
    // is meant to be drawn PowerRingScale times the striker's diameter.
    static constexpr double PowerRingInnerFraction = 0.70;
    static constexpr double PowerRingScale = 1.9;
};

}  // namespace carrom
