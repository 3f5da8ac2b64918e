inherited OptionsForm: TOptionsForm
  Caption = 'Options'
  inherited ButtonPanel: TPanel
    inherited OkButton: TButton [0]
      Caption = 'Apply'
    end
    object HelpButton: TButton [2]
      Caption = 'Help'
    end
  end
  inline AddressFrame1: TAddressFrame
    Left = 10
    inherited StreetEdit: TEdit
      Text = 'Main Street'
    end
  end
end
